#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions per frame of the real game, steadier than CPU time on a busy
# machine: runs the game under callgrind (one profile per thread) on its own
# virtual X server with the disk audio driver and the software present,
# counts SECONDS of the start menu and then SECONDS of play (Return four
# times), and prints for each stage the frames the game finished and the
# instructions per frame of each thread. Under callgrind the game runs at
# well under its 28.6 frames/s, so only the per-frame figures compare.
# The frames of a stage are the calls of the frame wait (DOB_WaitFrame) in
# the stage's own profiles, so they cover exactly the span its instructions
# do, from the reset of the counters to their dump.
#
# Usage: bench/callgrind-game.sh [-b BUILD_DIR] [-s SECONDS] [-m]
#   -m  music muted (no soundfont)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build" seconds=20 mute=0
while getopts "b:s:mh" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    s) seconds="$OPTARG" ;;
    m) mute=1 ;;
    *) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
build="$(cd "$build" && pwd)"

if [ "${FC_CALLGRIND_INNER:-}" != 1 ]; then
  FC_CALLGRIND_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FLITCATCH_LOG=1 FLITCATCH_RENDERER=software)
[ "$mute" = 1 ] && env+=(FLITCATCH_SOUNDFONT=/nonexistent)
(cd "$tmp" && env "${env[@]}" valgrind --tool=callgrind --separate-threads=yes --dump-instr=no \
  --callgrind-out-file="$tmp/cg.out" "$build/flitcatch" >/dev/null 2>"$tmp/log") &
sleep 1
pid=$(pgrep -n -f "callgrind-out-file=$tmp/cg.out")
for _ in $(seq 1 600); do
  grep -q "first frame on screen" "$tmp/log" 2>/dev/null && break
  sleep 0.2
done
sleep 8  # sounds and music load

# Calls of the frame wait in the given profiles: the frames the game finished
# between the reset of the counters and their dump.
frames() {
  python3 - "$@" <<'EOF'
import re, sys
calls = 0
for path in sys.argv[1:]:
    names, waiting = {}, False
    for line in open(path, errors='replace'):
        m = re.match(r'c?fn=\((\d+)\)(?: (.*))?$', line.rstrip('\n'))
        if m:
            if m.group(2):
                names[m.group(1)] = m.group(2)
            waiting = line.startswith('cfn=') and 'DOB_WaitFrame(' in names.get(m.group(1), '')
        elif waiting and line.startswith('calls='):
            calls += int(line.split()[0][len('calls='):])
            waiting = False
print(calls)
EOF
}

# One stage: zero the counters, wait, dump; prints instructions per frame by thread.
stage() {
  local name="$1"
  callgrind_control -z "$pid" >/dev/null
  sleep "$seconds"
  callgrind_control -d "$name" "$pid" >/dev/null
  sleep 1
  local n
  n=$(frames "$tmp"/cg.out.[0-9]*)
  echo "$name: $n frames"
  for f in "$tmp"/cg.out.[0-9]*; do
    [ -e "$f" ] || continue
    local ir thread
    ir=$(awk '/^summary:/ { print $2 }' "$f")
    thread=$(awk -F': ' '/^thread:/ { print $2 }' "$f")
    [ -n "$ir" ] && [ "$n" -gt 0 ] && printf '  thread %-3s %12.0f instructions/frame  (%s)\n' "$thread" \
      "$(python3 -c "print($ir / $n)")" "$(basename "$f")"
  done
  for f in "$tmp"/cg.out.[0-9]*; do [ -e "$f" ] && mv "$f" "$tmp/done.$name.$(basename "$f")"; done
}

stage menu
wid=$(xdotool search --name '^Flitcatch$' 2>/dev/null | head -1)
for _ in 1 2 3 4; do
  xdotool key --window "$wid" Return
  sleep 4
done
sleep 4
stage play
if [ -n "${FC_CALLGRIND_KEEP:-}" ]; then mkdir -p "$FC_CALLGRIND_KEEP" && cp "$tmp"/done.* "$FC_CALLGRIND_KEEP"/; fi
kill "$pid" 2>/dev/null
wait 2>/dev/null
