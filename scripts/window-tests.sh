#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Real-window checks, run under Xvfb by run-tests.sh: the game opens its
# window, and Y, the leave dialog (Escape, Left for Yes, Enter), closing the
# window, closing it while the help pages show, and SIGTERM, SIGINT and
# SIGHUP each end it with status 0; without a display it ends at once with a
# non-zero status.
# Then a few games played as a child does: the pointer left where X puts it
# (the window's centre), keys through xdotool, arrows held for a moment, the
# mouse moved and clicked; each play follows the game through the state lines
# of its log. SHOT_DIR, when set, gets a screenshot at the end of each play
# (ImageMagick's import).
# Two games are played by touch, the touches fed through a FIFO into the
# game's own event loop: taps through the menu, the controls' walk, jump,
# squat, net and long jump; and a game lost on time whose name is typed
# with the letter picker and found in the table saved.
# On a 1920 x 1080 screen the window opens doubled at 1280 x 960, F11 fills
# the screen and comes back (with openbox as the window manager, when it is
# there), and a click on the doubled Start button opens the mode menu; with
# no window manager --fullscreen fills the screen with the picture, and F11
# goes to the window and back without cropping it.
# The game starts on a Wayland display (weston on this X server) and
# reaches its menu.
# On X servers of its own: killing the server under the game ends it with a
# plain status, and an 8-bit screen gets a box that SIGTERM or kill -9 ends
# without a process left behind.
set -uo pipefail
build="$1"
bin="$build/flitcatch"
[ -x "$bin" ] || { echo "window tests: no flitcatch binary in $build" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# The player's own settings file is neither read nor written.
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME
# In a sanitizer build, the X11 and D-Bus modules SDL loads and unloads leave
# blocks behind whose origin is gone by exit time; our own code's leaks are
# checked by the test programs, so the real window runs without that check.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
passed=0 failed=0
log=$(mktemp /tmp/flitcatch-window-XXXXXX.log)
trap 'rm -f "$log"; rm -rf "$XDG_CONFIG_HOME"' EXIT

wait_window() {
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name '^Flitcatch$' 2>/dev/null | head -1)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits for the game to end; its exit status, or 124 after 10 s.
wait_exit() {
  local pid="$1"
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; return $?; fi
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  return 124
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
    TERM|INT|HUP) kill -s "$how" "$pid" ;;
  esac
  wait_exit "$pid"
  local status=$?
  if [ "$status" -eq 0 ]; then
    echo "ok   $name"; passed=$((passed + 1))
  else
    echo "FAIL $name: exit status $status"; failed=$((failed + 1))
  fi
}

# --- the plays ---

key() { xdotool key --window "$wid" "$@"; }
# Arrows are read from the held-key state: down, a moment, up.
arrow() { xdotool keydown --window "$wid" "$1"; sleep 0.1; xdotool keyup --window "$wid" "$1"; }
# A point of the 640 x 480 frame, in a window that shows it at a whole
# multiple (doubled on a 1080p screen).
point() {
  local width scale
  width=$(xwininfo -id "$wid" | awk '/Width:/ {print $2}')
  scale=$((width / 640)); [ "$scale" -ge 1 ] || scale=1
  xdotool mousemove --window "$wid" $(($1 * scale)) $(($2 * scale))
}
click() { point "$1" "$2"; sleep 0.2; xdotool click 1; }
# A state line of the log: "state S level L mode M difficulty D".
seen() { grep -q "^state $1" "$log"; }
expect() {  # state line, within seconds (default 5)
  for _ in $(seq 1 $(( ${2:-5} * 10 ))); do seen "$1" && return 0; sleep 0.1; done
  echo "  no 'state $1' in the log" >&2
  return 1
}
absent() {  # state line that must not come within the next seconds
  sleep "$2"
  if seen "$1"; then echo "  'state $1' came by itself" >&2; return 1; fi
}

play_enter_enter() {
  key Return; sleep 0.6
  key Return
  expect "5 level 1 mode 0 difficulty 0" || return 1
  sleep 1; key Return  # skips the intro
  expect "1 level 1 mode 0"
}

play_back_during_press() {
  key Return Escape  # Escape within a frame or two of Enter
  sleep 0.8; key Return  # No
  absent "5 level" 1.5 || return 1
  point 320 295; sleep 0.3  # hover over Scores, back to Start
  click 320 235; sleep 0.8  # Start: the mode menu
  point 320 385; sleep 0.3  # over Super, then Arcade
  click 320 170
  expect "5 level 1 mode 0 difficulty 0"
}

play_back_from_choice() {
  click 320 235; sleep 0.8   # Start
  click 320 240; sleep 0.8   # Alphabet: Easy or Hard
  key Escape; sleep 0.5      # back to the main menu
  click 320 295              # Scores
  expect "11 level 0"
}

play_arrows() {
  arrow Down; sleep 0.3      # Scores
  arrow Up; sleep 0.3        # Start
  key Return; sleep 0.6
  arrow Down; sleep 0.3      # Alphabet
  arrow Down; sleep 0.3      # Numeric
  key Return; sleep 0.6      # its Easy/Hard choice
  arrow Down; sleep 0.3      # Hard
  key Return
  expect "5 level 1 mode 2 difficulty 1"
}

play_keys_while_unfocused() {
  xmessage -geometry +0+0 "another window" 2>/dev/null & local other=$!
  local owid=""
  for _ in $(seq 1 50); do
    owid=$(xdotool search --name '^xmessage$' 2>/dev/null | head -1)
    [ -n "$owid" ] && break; sleep 0.1
  done
  [ -n "$owid" ] || { kill "$other"; echo "  no other window" >&2; return 1; }
  xdotool windowfocus --sync "$owid"; sleep 0.5
  # Mashed over the other window, sent to ours.
  key Return Return Return Return Return Return Return Return
  sleep 0.5
  xdotool windowfocus --sync "$wid"
  kill "$other"
  absent "5 level" 2 || return 1
  play_enter_enter
}

play() {  # name, play function
  local name="$1" how="$2"
  FLITCATCH_LOG=1 "$bin" 2>"$log" & local pid=$!
  if ! wid=$(wait_window); then
    echo "FAIL $name: no window"; kill "$pid" 2>/dev/null; failed=$((failed + 1)); return
  fi
  local ok=1
  expect "0 level 0" 20 || ok=0
  sleep 2  # the menu's tune and pictures settle
  [ "$ok" -eq 1 ] && { "$how" || ok=0; }
  if [ -n "${SHOT_DIR:-}" ]; then
    mkdir -p "$SHOT_DIR"
    import -window root "$SHOT_DIR/$how.png" 2>/dev/null
  fi
  xdotool key --window "$wid" y
  wait_exit "$pid"
  local status=$?
  if [ "$ok" -eq 1 ] && [ "$status" -eq 0 ]; then
    echo "ok   $name"; passed=$((passed + 1))
  else
    echo "FAIL $name (exit status $status)"; failed=$((failed + 1))
    grep '^state' "$log" | sed 's/^/  /'
  fi
}

# --- touch ---
# Xvfb has no touch screen: the game reads touches from a FIFO
# (FLITCATCH_TOUCH_FEED, lines "down|move|up FINGER X Y" in frame pixels)
# and pushes them as SDL finger events through its own loop, where the
# touch layer takes them as a touch screen's.
finger() { echo "$*" >&3; }
# The centre of a target named in the log's last "touch: ... shown" line.
target() {
  grep "^touch: .* shown" "$log" | tail -1 | tr ' ' '\n' | awk -F'[=,]' -v n="$1" '$1 == n {print $2, $3}'
}
hold() {  # target, seconds, finger (default 1)
  local at; at=$(target "$1")
  [ -n "$at" ] || { echo "  no target '$1' in the log" >&2; return 1; }
  finger down "${3:-1}" $at; sleep "$2"; finger up "${3:-1}" $at
}
tap() { finger down 1 "$1" "$2"; sleep 0.1; finger up 1 "$1" "$2"; }
# A line matching the pattern after line $mark of the log, within seconds.
mark=0
set_mark() { mark=$(wc -l <"$log"); }
logged() {  # pattern, seconds (default 5)
  for _ in $(seq 1 $(( ${2:-5} * 10 ))); do
    tail -n +"$((mark + 1))" "$log" | grep -q -E "$1" && return 0; sleep 0.1
  done
  echo "  no '$1' in the log after line $mark" >&2
  return 1
}

# The menu by taps (Start, then Arcade; the menu's own regions, so no
# controls yet), the controls from the first touch of play: the net skips
# the intro; right walks, jump, squat; right held with a tap on jump gives
# the long jump and walking goes on after it; the net; a key hides them.
play_touch_moves() {
  tap 320 235; sleep 0.8    # Start: the mode menu
  if grep -q "^touch: controls shown" "$log"; then echo "  controls over the menu" >&2; return 1; fi
  tap 320 170               # Arcade
  expect "5 level 1 mode 0 difficulty 0" || return 1
  logged "^touch: controls shown" || return 1
  sleep 1; hold net 0.15
  expect "1 level 1 mode 0" || return 1
  sleep 0.5
  set_mark; hold right 0.8; logged "^boy command 2 " || return 1
  # How soon the game acts on a touch: the finger's line to the command's.
  tail -n +"$((mark + 1))" "$log" | awk '/^touch: finger down/ && !t {t = $(NF - 1)}
    /^boy command 2 / && t {print "  touch to the boy walking: " $(NF - 1) - t " ms (a frame is 35 ms)"; exit}'
  sleep 0.5
  set_mark; hold jump 0.15; logged "^boy command 3 " || return 1
  sleep 1
  set_mark; hold squat 0.6; logged "^boy command 4 " || return 1
  sleep 0.5
  set_mark
  local right; right=$(target right)
  finger down 1 $right; sleep 0.3
  hold jump 0.15 2; sleep 0.4
  [ -n "${SHOT_DIR:-}" ] && { mkdir -p "$SHOT_DIR"; import -window root "$SHOT_DIR/touch-controls.png" 2>/dev/null; }
  finger up 1 $right
  logged "^boy command 9 " || return 1
  # Still walking once the jump's finger lifted.
  tail -n +"$((mark + 1))" "$log" | grep -E "^boy command" | grep -A1 "^boy command 9 " | tail -1 | grep -q "^boy command 2 " ||
    { echo "  walking stopped with the second finger" >&2; return 1; }
  # The net last: a butterfly it catches may end the level.
  sleep 0.5
  set_mark; hold net 0.15; logged "^boy command 5 " || return 1
  set_mark; key shift; logged "^touch: controls hidden"
}

# A table whose last five places hold negative scores, so that the score of
# 0 of a game lost on time enters it at place 6 (as
# docs/scores/take-screenshots.sh makes it); read back: the names saved.
scrambled_table() {  # write FILE | read FILE
  python3 - "$(dirname "$0")/../scores/player_list.cpp" "$1" "$2" <<'EOF'
import re, sys, os
source, how, path = sys.argv[1:4]
text = open(source).read()
body = text[text.index("kScrambleKey = {"):]
key = [int(b, 16) for b in re.findall(r"0x([0-9A-Fa-f]{2})", body[:body.index("};")])]
if how == "write":
    table = "BOLO|30#PIMKA|20#RUFO|20#GENKU|20#ZANTIR|10#MOPSE|-1#LUDRA|-1#FIKO|-1#WORBIN|-1#JUSTO|-1#*"
    block = bytearray(table.encode()) + bytearray(1024 - len(table))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(bytes(b ^ key[i % 30] for i, b in enumerate(block)))
else:
    block = bytes(b ^ key[i % 30] for i, b in enumerate(open(path, "rb").read()))
    print(block.split(b"*")[0].decode(errors="replace"))
EOF
}

# A game lost on time (level 1 gives 80 s), the notice tapped away, then a
# name from the letter picker: T, O, M, a slip (X) deleted, OK, and the
# table's own OK button: the table saved holds TOM at place 6.
play_touch_name() {
  tap 320 235; sleep 0.8; tap 320 170
  expect "5 level 1 mode 0" || return 1
  logged "^touch: controls shown" || return 1
  sleep 1; hold net 0.15
  expect "1 level 1 mode 0" || return 1
  expect "3 level 1" 100 || return 1
  sleep 1.5; tap 320 190       # the game-over notice
  expect "11 level" 10 || return 1
  logged "^touch: letter picker shown" 10 || return 1
  sleep 0.5
  for letter in T O M X delete; do hold "$letter" 0.1; sleep 0.3; done
  [ -n "${SHOT_DIR:-}" ] && { mkdir -p "$SHOT_DIR"; import -window root "$SHOT_DIR/touch-letter-picker.png" 2>/dev/null; }
  set_mark; hold OK 0.1; sleep 0.8
  logged "^touch: controls hidden" || return 1
  tap 331 440; sleep 1.5       # the table's OK
  local saved; saved=$(scrambled_table read "$XDG_DATA_HOME/flitcatch/users_list")
  case "$saved" in
    *"ZANTIR|10#TOM|0#"*) ;;
    *) echo "  the table saved is '$saved'" >&2; return 1 ;;
  esac
}

touch_play() {  # name, play function
  local name="$1" how="$2" fifo data
  fifo=$(mktemp -u /tmp/flitcatch-touch-XXXXXX); mkfifo "$fifo"
  data=$(mktemp -d)
  scrambled_table write "$data/flitcatch/users_list"
  XDG_DATA_HOME="$data" FLITCATCH_TOUCH_FEED="$fifo" FLITCATCH_LOG=1 "$bin" 2>"$log" & local pid=$!
  exec 3>"$fifo"
  local ok=1
  mark=0
  if ! wid=$(wait_window); then
    echo "FAIL $name: no window"; kill "$pid" 2>/dev/null; failed=$((failed + 1)); exec 3>&-; rm -rf "$fifo" "$data"; return
  fi
  expect "0 level 0" 20 || ok=0
  sleep 2
  [ "$ok" -eq 1 ] && { XDG_DATA_HOME="$data" "$how" || ok=0; }
  xdotool key --window "$wid" y
  wait_exit "$pid"
  local status=$?
  exec 3>&-
  rm -rf "$fifo" "$data"
  if [ "$ok" -eq 1 ] && [ "$status" -eq 0 ]; then
    echo "ok   $name"; passed=$((passed + 1))
  else
    echo "FAIL $name (exit status $status)"; failed=$((failed + 1))
    grep -E '^(state|touch|boy)' "$log" | sed 's/^/  /'
  fi
}

# An X server of the checks' own, for the ones that kill it or need a screen
# of their own depth: on the first display number whose lock is absent (a
# number another server takes first is passed over). Sets own_display and
# own_server.
start_own_server() {  # depth
  local n
  for n in $(seq 90 199); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "1024x768x$1" -nolisten tcp >/dev/null 2>&1 & own_server=$!
    for _ in $(seq 1 50); do
      [ -S "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$own_server" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$own_server" 2>/dev/null && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
      own_display=":$n"; return 0
    fi
    kill "$own_server" 2>/dev/null; wait "$own_server" 2>/dev/null
  done
  return 1
}
stop_own_server() { kill "$own_server" 2>/dev/null; wait "$own_server" 2>/dev/null; }
sanitizer_report() { grep -q -E "AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:" "$1"; }

# The X server going away under a running game: one line and a plain exit
# status, never a signal, and no sanitizer report.
display_lost_check() {
  local name="the X server killed under the game"
  if ! start_own_server 24; then echo "FAIL $name: no X server of our own"; failed=$((failed + 1)); return; fi
  DISPLAY="$own_display" "$bin" 2>"$log" & local pid=$!
  local problem=""
  if ! DISPLAY="$own_display" wait_window >/dev/null; then
    problem="no window"
  else
    sleep 3  # the menu up and the game thread drawing
  fi
  stop_own_server
  wait_exit "$pid"
  local status=$?
  [ -z "$problem" ] && [ "$status" -eq 124 ] && problem="still running 10 s after"
  [ -z "$problem" ] && [ "$status" -ge 128 ] && problem="ended by signal $((status - 128))"
  [ -z "$problem" ] && sanitizer_report "$log" && problem="a sanitizer report"
  [ -z "$problem" ] && ! grep -q "connection to the display was lost" "$log" && problem="no line about the display"
  if [ -z "$problem" ]; then
    echo "ok   $name (exit status $status)"; passed=$((passed + 1))
  else
    echo "FAIL $name: $problem"; failed=$((failed + 1)); sed 's/^/  /' "$log" | tail -20
  fi
}

# An 8-bit screen: a box that says so, ended by SIGTERM at once with status 0
# (or by kill -9) with no process of the game's left showing it.
few_colours_check() {  # TERM or KILL
  local name="256 colours: the box, then SIG$1"
  if ! start_own_server 8; then echo "FAIL $name: no X server of our own"; failed=$((failed + 1)); return; fi
  # In a subshell of its own, so that the game's kill -9 is not announced.
  (DISPLAY="$own_display" "$bin" 2>"$log"; exit $?) 2>/dev/null & local pid=$!
  local problem="" box=""
  for _ in $(seq 1 100); do
    box=$(DISPLAY="$own_display" xdotool search --name '^Flitcatch$' 2>/dev/null | head -1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -z "$box" ] && problem="no box"
  if [ -z "$problem" ]; then
    sleep 0.5
    if [ -n "${SHOT_DIR:-}" ]; then
      mkdir -p "$SHOT_DIR"; DISPLAY="$own_display" import -window root "$SHOT_DIR/few-colours.png" 2>/dev/null
    fi
    local game
    game=$(pgrep -P "$pid" | head -1)
    kill -s "$1" "$game"
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 20 ]; do sleep 0.1; waited=$((waited + 1)); done
    if kill -0 "$pid" 2>/dev/null; then problem="still running 2 s after SIG$1"; fi
    wait "$pid"
    local status=$?
    [ -z "$problem" ] && [ "$1" = TERM ] && [ "$status" -ne 0 ] && problem="exit status $status"
    sleep 0.3
    [ -z "$problem" ] && [ -n "$(DISPLAY="$own_display" xdotool search --name '^Flitcatch$' 2>/dev/null)" ] &&
      problem="a box is still up"
    [ -z "$problem" ] && ! grep -q "only 256 colours" "$log" && problem="no word of the colours on stderr"
  fi
  pkill -9 -P "$pid" 2>/dev/null
  stop_own_server
  if [ -z "$problem" ]; then
    echo "ok   $name"; passed=$((passed + 1))
  else
    echo "FAIL $name: $problem"; failed=$((failed + 1)); sed 's/^/  /' "$log" | tail -20
  fi
}

size_of() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# "green" when the pixel at (x, y) of the window is mostly green.
tint_at() {
  import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR == 2 {print ($4 > $3 + 30 && $4 > $5 + 30) ? "green" : "other"}'
}

display_check() {
  local screen
  screen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2}')
  if [ "$screen" != "1920x1080" ]; then echo "skip display check: the screen is $screen, not 1920x1080"; return; fi
  local wm=""
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & wm=$!; sleep 0.5; fi
  "$bin" & local pid=$!
  local wid problem=""
  if ! wid=$(wait_window); then
    problem="no window"
  else
    sleep 3
    [ "$(size_of "$wid")" = "1280x960" ] || problem="opened at $(size_of "$wid"), not 1280x960"
    if [ -z "$problem" ] && [ -n "$wm" ]; then
      xdotool key --window "$wid" F11; sleep 1
      [ "$(size_of "$wid")" = "1920x1080" ] || problem="F11 gave $(size_of "$wid"), not 1920x1080"
      xdotool key --window "$wid" F11; sleep 1
      [ -z "$problem" ] && [ "$(size_of "$wid")" != "1280x960" ] && problem="back from fullscreen at $(size_of "$wid")"
    fi
    # Start covers (240, 235) of the frame: (480, 470) of the doubled window;
    # the mode menu puts a purple button there.
    if [ -z "$problem" ]; then
      [ "$(tint_at "$wid" 480 470)" = "green" ] || problem="no green Start button at (480, 470)"
      xdotool mousemove --window "$wid" 480 470; sleep 0.3; xdotool click 1; sleep 1.5
      [ -z "$problem" ] && [ "$(tint_at "$wid" 480 470)" = "green" ] && problem="the click on Start did not open the mode menu"
    fi
    xdotool key --window "$wid" y
  fi
  local status=124
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; status=$?; break; fi
    sleep 0.1
  done
  [ "$status" -eq 124 ] && kill -9 "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -z "$problem" ] && [ "$status" -ne 0 ] && problem="exit status $status"
  if [ -z "$problem" ]; then
    echo "ok   doubled window, F11 and back, a click on Start"; passed=$((passed + 1))
  else
    echo "FAIL display: $problem"; failed=$((failed + 1))
  fi
}

# The colour of a screenshot's pixel at x,y: black, sky, green or other.
colour_at() {
  convert "$1" -crop "1x1+${2%,*}+${2#*,}" -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR == 2 {
      r = $3; g = $4; b = $5
      if (r + g + b < 60) print "black"
      else if (g > r + 30 && g > b + 30) print "green"
      else if (b > r + 30 && b + 10 >= g) print "sky"
      else print "other" }'
}

# Fullscreen with no window manager, as a classroom kiosk runs it (xinit
# flitcatch --fullscreen): the window covers the 1920 x 1080 screen, the
# doubled picture sits in its middle (sky in its top corners, grass in its
# bottom ones, black bars left and right, the green Start button), and F11
# gives the 1280 x 960 window over the same picture and F11 the whole screen
# again. Its own settings, so that the fullscreen it leaves behind reaches no
# other check. With "openbox", the same under that window manager, whose
# window frame moves the windowed picture: there only the sizes count then.
kiosk_check() {
  local screen wm="" name="without a window manager"
  screen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2}')
  if [ "$screen" != "1920x1080" ]; then echo "skip kiosk check: the screen is $screen, not 1920x1080"; return; fi
  if [ "${1:-}" = openbox ]; then
    command -v openbox >/dev/null || { echo "skip kiosk check under openbox: not installed"; return; }
    openbox >/dev/null 2>&1 & wm=$!; sleep 0.5; name="under openbox"
  fi
  local config shot
  config=$(mktemp -d); shot="$config/screen.png"
  XDG_CONFIG_HOME="$config" "$bin" --fullscreen & local pid=$!
  local wid problem="" state want
  if ! wid=$(wait_window); then
    problem="no window"
  else
    sleep 3
    local first=1
    for state in 1920x1080 1280x960 1920x1080; do
      [ "$first" -eq 1 ] || { xdotool key --window "$wid" F11; sleep 1.5; }
      first=0
      if [ "$(size_of "$wid")" != "$state" ]; then problem="the window is $(size_of "$wid"), not $state"; break; fi
      [ -n "$wm" ] && [ "$state" != 1920x1080 ] && continue
      import -window root "$shot" 2>/dev/null
      [ -n "${SHOT_DIR:-}" ] && mkdir -p "$SHOT_DIR" && cp "$shot" "$SHOT_DIR/kiosk${wm:+-wm}-$state.png"
      for want in 100,540=black 1800,540=black 330,70=sky 1590,70=sky 330,1010=green 1590,1010=green \
                  800,530=green; do
        if [ "$(colour_at "$shot" "${want%=*}")" != "${want#*=}" ]; then
          problem="at $state, $(colour_at "$shot" "${want%=*}") at ${want%=*} where the picture has ${want#*=}"
          break 2
        fi
      done
    done
    xdotool key --window "$wid" y
  fi
  wait_exit "$pid"
  local status=$?
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  rm -rf "$config"
  [ -z "$problem" ] && [ "$status" -ne 0 ] && problem="exit status $status"
  if [ -z "$problem" ]; then
    echo "ok   --fullscreen $name, F11 and back"; passed=$((passed + 1))
  else
    echo "FAIL --fullscreen $name: $problem"; failed=$((failed + 1))
  fi
}

# The game on a Wayland display with no GPU behind it: weston's X11 back end
# on this X server (its headless back end crashes SDL 2.26), Mesa's llvmpipe
# for OpenGL. For each FLITCATCH_RENDERER value the game must reach its menu
# and end on Y with status 0, its log naming the path wanted. Skipped, with
# the reason, when weston is missing or does not start.
wayland_check() {
  if ! command -v weston >/dev/null; then echo "skip wayland: weston is not installed"; return; fi
  local runtime weston_log weston_pid socket=flitcatch-wayland
  runtime=$(mktemp -d); chmod 700 "$runtime"; weston_log="$runtime/weston.log"
  XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --no-config --socket="$socket" \
    --width=1280 --height=1024 --idle-time=0 >"$weston_log" 2>&1 & weston_pid=$!
  local weston_window=""
  for _ in $(seq 1 100); do
    [ -S "$runtime/$socket" ] && weston_window=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -1)
    [ -n "$weston_window" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$weston_window" ]; then
    echo "skip wayland: weston did not start: $(tail -1 "$weston_log")"
    kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; rm -rf "$runtime"; return
  fi
  # Keys reach the game through weston's window on this X server.
  xdotool windowfocus "$weston_window" 2>/dev/null
  local renderer wanted
  for renderer in "" software; do
    case "$renderer" in
      software) wanted="present: software path" ;;
      *) wanted="present: (software|gpu) path" ;;
    esac
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" SDL_VIDEODRIVER=wayland \
      FLITCATCH_RENDERER="$renderer" FLITCATCH_LOG=1 "$bin" 2>"$log" & local pid=$!
    local problem=""
    expect "0 level 0" 20 2>/dev/null || problem="no menu"
    sleep 1
    xdotool key y
    wait_exit "$pid"
    local status=$?
    [ -z "$problem" ] && [ "$status" -ne 0 ] && problem="exit status $status"
    [ -z "$problem" ] && ! grep -Eq "^$wanted" "$log" && problem="the log has no '$wanted'"
    if [ -z "$problem" ]; then
      echo "ok   wayland, FLITCATCH_RENDERER=${renderer:-unset}: the menu, then Y"; passed=$((passed + 1))
    else
      echo "FAIL wayland, FLITCATCH_RENDERER=${renderer:-unset}: $problem"; failed=$((failed + 1))
      grep -E '^present|rror' "$log" | sed 's/^/  /'
    fi
  done
  kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
}

check "Y quits" key
check "Escape, then Yes in the leave dialog" dialog
check "closing the window" close
check "closing the window on a help page" help-close
check "SIGTERM" TERM
check "SIGINT" INT
check "SIGHUP" HUP

# No display and no driver asked for: one line and a non-zero status, at once,
# instead of a game running on an invisible driver.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$bin" 2>&1)
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 124 ] && echo "$out" | grep -q "no display"; then
  echo "ok   no display"; passed=$((passed + 1))
else
  echo "FAIL no display: exit status $status, output: $out"; failed=$((failed + 1))
fi
play "Enter, Enter under a resting pointer starts Arcade; Enter skips the intro" play_enter_enter
play "Escape during Start's press, then No: the mouse still works" play_back_during_press
play "Back out of Alphabet's choice: the main menu's mouse works" play_back_from_choice
play "Arrows held a moment pick Numeric Hard" play_arrows
play "Keys mashed over another window start nothing" play_keys_while_unfocused
touch_play "Touch: taps through the menu, then walk, jump, squat, net and the long jump" play_touch_moves
touch_play "Touch: a name from the letter picker is saved" play_touch_name
kiosk_check
kiosk_check openbox
display_check
wayland_check
display_lost_check
few_colours_check TERM
few_colours_check KILL
echo "window-tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
