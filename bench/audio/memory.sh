#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Memory and threads of the real game on the menu and in play: runs
# build/flitcatch (or $1) on its own Xvfb display with the disk audio
# driver, and prints for each stage the peak and current resident memory,
# the thread count, the CPU time of the sound threads, and the ten largest
# mappings by resident size. Needs Xvfb and xdotool. With XDG_CACHE_HOME
# unset it is a first run (the tunes are recorded meanwhile); set it to a
# folder holding the recordings to measure a later run.
#   bench/audio/memory.sh [path/to/flitcatch] [seconds per stage]
set -uo pipefail
BIN=$(realpath "${1:-build/flitcatch}")
STAGE=${2:-6}
WORK=$(mktemp -d)
trap 'kill $GAME $XVFB 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$WORK"' EXIT

DISP=90
while [ -e /tmp/.X$DISP-lock ] || [ -e /tmp/.X11-unix/X$DISP ]; do DISP=$((DISP + 1)); done
Xvfb :$DISP -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
sleep 0.5

cd "$WORK"
START=$(date +%s%N)
env DISPLAY=:$DISP SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FLITCATCH_LOG=1 \
  HOME="$WORK" XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" \
  XDG_CACHE_HOME="${XDG_CACHE_HOME:-$WORK/cache}" "$BIN" >log.txt 2>&1 &
GAME=$!

ticks() {  # utime + stime of the threads whose name matches $1
  local sum=0 t
  for t in /proc/$GAME/task/*; do
    if grep -qE "$1" "$t/comm" 2>/dev/null; then
      sum=$((sum + $(awk '{print $14 + $15}' "$t/stat")))
    fi
  done
  echo $sum
}

report() {
  local stage=$1 a0 g0 a1 g1 hz
  hz=$(getconf CLK_TCK)
  a0=$(ticks 'SDLAudio|disk|fc-music'); g0=$(ticks '.')
  sleep "$STAGE"
  a1=$(ticks 'SDLAudio|disk|fc-music'); g1=$(ticks '.')
  echo "== $stage ($(( ($(date +%s%N) - START) / 1000000 )) ms after start)"
  grep -E 'VmHWM|VmRSS|Threads' /proc/$GAME/status | tr -s ' \t' ' '
  awk -v a=$((a1 - a0)) -v g=$((g1 - g0)) -v s="$STAGE" -v hz="$hz" \
    'BEGIN { printf "CPU over %s s: sound threads %.2f %%, whole process %.2f %% of one core\n", s, 100*a/hz/s, 100*g/hz/s }'
  echo "threads: $(cat /proc/$GAME/task/*/comm | sort | uniq -c | sort -rn | awk '{printf "%s x%s, ", $2, $1}')"
  echo "largest mappings (resident kB, name):"
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anon]" : $6) } /^Rss:/ { print $2, name }' \
    /proc/$GAME/smaps | sort -rn | head -10 | sed 's/^/  /'
}

sleep 1
report "menu"
# Start a game: the start button, then the first mode.
for key in Return Return Return; do
  DISPLAY=:$DISP xdotool key $key 2>/dev/null || true
  sleep 0.7
done
report "play"
grep -E '^music: (sound|synth)|^sound:|first frame' log.txt | sed 's/^/log: /' | head -20
