#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Random keys and mouse clicks into the real game window for a while, to
# shake out crashes and sanitizer reports (best on the -DFC_SANITIZE=ON
# build). Runs under its own Xvfb:
#   scripts/monkey.sh BUILD_DIR SECONDS [SEED]
# The game is started again whenever it ends with status 0 (Y, the leave
# dialog); any other status, or a sanitizer report, is a failure. Saved
# values go to a throw-away folder; the feedback page never opens.
set -uo pipefail
if [ -z "${MONKEY_IN_XVFB:-}" ]; then
  MONKEY_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
build=$1 seconds=$2 seed=${3:-$$}
bin="$build/flitcatch"
[ -x "$bin" ] || { echo "monkey: no flitcatch binary in $build" >&2; exit 2; }
RANDOM=$seed
work=$(mktemp -d)
mkdir -p "$work/bin" "$work/home"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/share"
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
log="$work/game.log"
keys=(Left Right Up Down space Return Escape p b c Left Right space space Up Return 1 2 3 a z)
end=$((SECONDS + seconds))
starts=0 actions=0 bad=0 pid=""

start_game() {
  "$bin" >>"$log" 2>&1 &
  pid=$!
  starts=$((starts + 1))
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name '^Flitcatch$' 2>/dev/null | head -1)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  echo "monkey: no window"; return 1
}

start_game || exit 1
while [ $SECONDS -lt $end ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"; status=$?
    if [ "$status" -ne 0 ]; then echo "monkey: the game ended with status $status"; bad=1; break; fi
    start_game || { bad=1; break; }
    continue
  fi
  r=$((RANDOM % 10))
  if [ $r -lt 6 ]; then
    xdotool key --window "$wid" "${keys[$((RANDOM % ${#keys[@]}))]}" 2>/dev/null
  elif [ $r -lt 9 ]; then
    xdotool mousemove --window "$wid" $((RANDOM % 640)) $((RANDOM % 480)) click 1 2>/dev/null
  else
    # Y quits at once: rarely, so that start-up runs again now and then.
    [ $((RANDOM % 20)) -eq 0 ] && xdotool key --window "$wid" y 2>/dev/null
  fi
  actions=$((actions + 1))
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  wait "$pid"; status=$?
  [ "$status" -eq 0 ] || { echo "monkey: SIGTERM gave status $status"; bad=1; }
fi
if grep -qE "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$log"; then
  echo "monkey: sanitizer report:"; grep -A30 -E "ERROR: AddressSanitizer|runtime error:" "$log" | head -60
  bad=1
fi
echo "monkey: $actions actions, $starts starts, seed $seed, log $log"
exit $bad
