#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the hi-score screen in a real window under Xvfb:
#   table.png      the table from the menu's Scores item
#   pressed-ok.png the OK button in its pressed frame, just after Enter
#   name-entry.png, name-entry-blink.png  a name being typed after a lost
#                  game, in both phases of the blinking cursor
# Usage: xvfb-run -a -s "-screen 0 1024x768x24" docs/scores/take-screenshots.sh [build]
# The saved table goes to a scratch XDG_DATA_HOME, never to the user's own.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
bin="${1:-$root/build}/flitcatch"
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
data="$(mktemp -d)"
export XDG_DATA_HOME="$data"
trap 'rm -rf "$data"' EXIT

wait_window() {
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name '^Flitcatch$' 2>/dev/null | head -1)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}
# Arrows are read from the held-key state: down, a short hold, up.
arrow() { xdotool keydown --window "$wid" "$1"; sleep 0.15; xdotool keyup --window "$wid" "$1"; sleep 0.4; }
key() { xdotool key --window "$wid" "$1"; sleep "${2:-0.3}"; }
shot() {  # the window's 640 x 480 out of the whole screen
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  import -window root /tmp/flitcatch_shot.png
  convert /tmp/flitcatch_shot.png -crop "640x480+$X+$Y" +repage "$here/$1"
}

# 1. Scores from the menu: the default table, then OK (Enter), pressed.
"$bin" & pid=$!
wid=$(wait_window)
sleep 3
arrow Down
key Return 2
shot table.png
key Return 0.15
shot pressed-ok.png
sleep 1
key y 1
wait "$pid" || true

# 2. A table whose last five places hold negative scores, so that the score
# of 0 of a game lost on time enters it at place 6.
python3 - "$root/scores/player_list.cpp" "$data/flitcatch/users_list" <<'EOF'
import re, sys, os
source, out = sys.argv[1:3]
text = open(source).read()
body = text[text.index("kScrambleKey = {"):]
key = [int(b, 16) for b in re.findall(r"0x([0-9A-Fa-f]{2})", body[:body.index("};")])]
assert len(key) == 30
table = "BOLO|30#PIMKA|20#RUFO|20#GENKU|20#ZANTIR|10#MOPSE|-1#LUDRA|-1#FIKO|-1#WORBIN|-1#JUSTO|-1#*"
block = bytearray(table.encode()) + bytearray(1024 - len(table))
os.makedirs(os.path.dirname(out), exist_ok=True)
open(out, "wb").write(bytes(b ^ key[i % 30] for i, b in enumerate(block)))
EOF
"$bin" & pid=$!
wid=$(wait_window)
sleep 3
key Return 1      # Start
key Return 2      # Arcade: the level intro
key Return 1      # straight into play
sleep 95          # level 1 gives 80 s, and the clock starts with play
key Return 3      # game over: on to the hi-scores
for c in A N N A; do key "$c" 0.2; done
sleep 0.3
# The cursor blinks about every 0.3 s: shots until the two phases differ
# (a busy machine can land both in the same one).
shot name-entry.png
for _ in 1 2 3 4 5; do
  sleep 0.3
  shot name-entry-blink.png
  [ "$(compare -metric AE "$here/name-entry.png" "$here/name-entry-blink.png" /dev/null 2>&1 || true)" != 0 ] && break
done
key Return 1
key Return 1
key y 1
wait "$pid" || true
