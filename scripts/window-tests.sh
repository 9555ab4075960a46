#!/usr/bin/env bash
# Real-window checks, run under Xvfb by run-tests.sh: the game opens its
# window, and Y, the leave dialog (Escape, Left for Yes, Enter), closing the
# window, and closing it while the help pages show each end it with status 0.
set -uo pipefail
build="$1"
bin="$build/flitcatch"
[ -x "$bin" ] || { echo "window tests: no flitcatch binary in $build" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# In a sanitizer build, the X11 and D-Bus modules SDL loads and unloads leave
# blocks behind whose origin is gone by exit time; our own code's leaks are
# checked by the test programs, so the real window runs without that check.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
passed=0 failed=0

wait_window() {
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name '^Flitcatch$' 2>/dev/null | head -1)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

check() {  # name, how to end it
  local name="$1" how="$2"
  "$bin" & local pid=$!
  local wid
  if ! wid=$(wait_window); then
    echo "FAIL $name: no window"; kill "$pid" 2>/dev/null; failed=$((failed + 1)); return
  fi
  # Let the start screen come up (a sanitizer build on two cores is slow).
  sleep 3
  case "$how" in
    key) xdotool key --window "$wid" y ;;
    dialog)
      xdotool key --window "$wid" Escape; sleep 0.5
      xdotool key --window "$wid" Left; sleep 0.3
      xdotool key --window "$wid" Return ;;
    close) "$(dirname "$0")/x11-close.py" "$wid" ;;
    help-close)
      # Down twice to Rules (arrows are read as held keys), Enter, a page on.
      for key in Down Down; do
        xdotool keydown --window "$wid" "$key"; sleep 0.1; xdotool keyup --window "$wid" "$key"; sleep 0.4
      done
      xdotool key --window "$wid" Return; sleep 1
      xdotool keydown --window "$wid" Right; sleep 0.1; xdotool keyup --window "$wid" Right; sleep 0.5
      "$(dirname "$0")/x11-close.py" "$wid" ;;
  esac
  local status=124
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; status=$?; break; fi
    sleep 0.1
  done
  if [ "$status" -eq 0 ]; then
    echo "ok   $name"; passed=$((passed + 1))
  else
    echo "FAIL $name: exit status $status"; kill -9 "$pid" 2>/dev/null; failed=$((failed + 1))
  fi
}

check "Y quits" key
check "Escape, then Yes in the leave dialog" dialog
check "closing the window" close
check "closing the window on a help page" help-close
echo "window-tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
