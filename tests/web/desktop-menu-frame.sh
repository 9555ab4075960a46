#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu as the desktop build shows it, replaying fixtures/menu-still.rec
# (the menu drawn at its first update, then held still) in a 640 x 480
# window on an 800 x 600 X screen, as 640 x 480 RGB bytes. The window
# surface path, so the pixels are the game's own RGB565 conversion, read
# back off the X server unchanged. Run under xvfb-run. Options after OUT
# go to the game (--language de).
# Usage: desktop-menu-frame.sh FLITCATCH OUT.rgb [OPTION...]
set -euo pipefail
bin="$1" out="$2"
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export SDL_AUDIODRIVER=dummy FLITCATCH_LOG=1 FLITCATCH_RENDERER=software FLITCATCH_SOUNDFONT=/nonexistent
unset SDL_VIDEODRIVER
"$bin" --replay "$here/fixtures/menu-still.rec" "$@" 2>"$tmp/log" &
pid=$!
wid=""
for _ in $(seq 1 200); do
  grep -q "^state 0 level 0" "$tmp/log" && wid=$(xdotool search --name '^Flitcatch$' 2>/dev/null | head -1) &&
    [ -n "$wid" ] && break
  sleep 0.05
done
if [ -z "$wid" ]; then
  kill "$pid" 2>/dev/null
  echo "desktop-menu-frame: no menu in the desktop build's window" >&2
  sed 's/^/  /' "$tmp/log" >&2
  exit 1
fi
# The menu is drawn 200 ms into the recording and stays until its tenth second.
sleep 2
import -window "$wid" -depth 8 "rgb:$out"
xdotool key --window "$wid" y
wait "$pid" || true
size=$(stat -c %s "$out")
[ "$size" -eq $((640 * 480 * 3)) ] || { echo "desktop-menu-frame: the window gave $size bytes, not 640 x 480" >&2; exit 1; }
