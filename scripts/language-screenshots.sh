#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Photographs, for each language given (French and German by default), the
# main menu with its flag, the first level's title, the pause notice and
# help page 2 in a real window, checks each photograph against the pictures
# the generators drew for that language (tools/lang/screen_check.py), and
# makes docs/languages/contact_sheet_<code>.png of them. Needs xvfb-run,
# xdotool and imagemagick.
# Usage: xvfb-run -a -s "-screen 0 1024x768x24" scripts/language-screenshots.sh BUILD_DIR [CODE ...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
shift
codes=("$@")
[ ${#codes[@]} -gt 0 ] || codes=(fr de)
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
tap() { xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; sleep "${2:-0.5}"; }
# The window is 640 x 480, centred on the 1024 x 768 screen.
shot() { import -window root -crop 640x480+192+144 +repage "$1.png"; }
status=0
for code in "${codes[@]}"; do
  mkdir -p "$shots/$code"
  cd "$shots/$code"
  XDG_CONFIG_HOME="$shots/config" XDG_DATA_HOME="$shots/data" SDL_AUDIODRIVER=dummy \
    "$build/flitcatch" --window --language "$code" &
  game=$!
  sleep 4
  shot 1_menu
  tap Down; tap Down
  tap Return 1.5
  tap Right 1.0
  shot 4_help_page_2
  tap Escape 1.0
  tap Up; tap Up
  tap Return 1.0
  tap Return 0.3
  shot 2_level_title
  # The pause key counts once the level plays, after the title's intro.
  sleep 8
  tap b 1.5
  shot 3_pause
  kill "$game"
  wait "$game" 2>/dev/null || true
  /usr/bin/python3 "$root/tools/lang/screen_check.py" "$code" 1_menu.png 2_level_title.png 3_pause.png \
    4_help_page_2.png || status=1
  font="$(fc-list | grep -m1 DejaVuSans.ttf | cut -d: -f1 || true)"
  montage ${font:+-font "$font"} -label '%t' [0-9]*.png -tile 2x2 -geometry 640x480+4+4 -pointsize 14 \
    -background '#f4f4f4' -depth 8 "PNG8:$root/docs/languages/contact_sheet_$code.png"
done
exit $status
