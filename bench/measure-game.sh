#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the real game the way a computer without a GPU runs it: a virtual
# X server (1024 x 768 x 24), the 640 x 480 window, sound mixed through SDL's
# disk driver in real time. For each configuration and run: the start menu
# left alone for SECONDS, then play (Return four times: Start, Alphabet, Easy,
# past the level intro) for SECONDS. Prints the medians over the runs:
#
#   menu CPU, play CPU   % of one core, every thread of the process
#   frames/s             frames the game finished / presents that showed
#                        something, in play
#   memory               peak resident set (VmHWM) at the end of the menu and
#                        at the end of play, MB
#   first frame          exec to the first picture on screen, ms: a poller
#                        of our own (bench/first_frame.c) grabs the X
#                        server's screen every 4 ms and notes the first grab
#                        in which what changed holds more than one colour (a
#                        window filled with its background is no picture yet)
#   X in play            the virtual X server's CPU over the same window
#   key>level            the key that starts the game to the first frame of
#                        level 1's intro (its first picture has then been
#                        up for the intro's 100 ms), ms, from the game's log
#   threads              live threads of the process in play
#
# Installed peers (tuxtype, tuxmath, gcompris-qt) are measured the same way,
# on their start screen and then in play (Tux Typing's Fish Cascade, TuxMath's
# first training mission, GCompris' "Count the items", each left alone as the
# game is), and each as on its second run: every run gets a home of
# its own, a copy of the one a first run of the peer left behind (made here
# before the runs, in the same virtual screen: the peer is started, shown for
# a few seconds and quit with its own key), so GCompris is measured on its
# menu, not on the welcome dialog of a first run. This script never installs
# them; on Debian: apt-get install tuxtype tuxmath gcompris-qt
#
# Usage: bench/measure-game.sh [-r RUNS] [-s SECONDS] [-b BUILD_DIR] [-c CONFIGS] [-t] [-S WxH]
#   CONFIGS: comma-separated from floor,auto,software,software-first,
#            software-live,gpu,software-mute,peers (default: all of them).
#            floor is bench/floor.c, a bare client doing only what play must
#            show (the yardstick): each configuration's play CPU plus the X
#            server's is printed as a ratio to the floor's. The music plays
#            from its recordings, made once before the runs (see
#            audio/music_stream.h); software-first starts every run with no
#            recordings (a first run: they are made meanwhile), software-live
#            has the synthesiser play (FLITCATCH_MUSIC_CACHE=0).
#   -t       also print the CPU of the busiest threads in play
#   -S WxH   the virtual screen (default 1024x768, where the window opens at
#            640 x 480; 1920x1080 opens it doubled, 1280 x 960)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
runs=3 seconds=20 build="$here/../build" configs="floor,auto,software,software-first,software-live,gpu,software-mute,peers" threads=0
screen=1024x768
# Debian puts games in /usr/games, which a login shell may leave out.
PATH="$PATH:/usr/games"
# The player's settings file (fullscreen, volumes) stays out of the figures.
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME

if [ "${1:-}" = "--one" ]; then
  mode=one
  shift
else
  mode=all
  while getopts "r:s:b:c:thS:" opt; do
    case "$opt" in
      r) runs="$OPTARG" ;;
      s) seconds="$OPTARG" ;;
      b) build="$OPTARG" ;;
      c) configs="$OPTARG" ;;
      t) threads=1 ;;
      S) screen="$OPTARG" ;;
      *) awk 'NR > 1 && !/^#/ { exit } NR > 1' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
  done
fi

# ---- one run, inside the virtual X server ------------------------------------
# Sum of on-CPU nanoseconds over the live threads (schedstat is exact, unlike
# the 10 ms ticks of /proc/PID/stat).
cpu_ns() {
  local pid="$1" sum=0 t v
  for t in /proc/"$pid"/task/*/schedstat; do
    read -r v _ <"$t" 2>/dev/null && sum=$((sum + v))
  done
  echo "$sum"
}
thread_ns() {  # name=ns per thread
  local pid="$1" t v
  for t in /proc/"$pid"/task/*; do
    local name
    name=$(cat "$t/comm" 2>/dev/null)
    [ "${t##*/}" = "$pid" ] && name="main"
    read -r v _ <"$t/schedstat" 2>/dev/null && echo "$name=$v"
  done
}
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' /proc/"$1"/status 2>/dev/null; }
now_ms() { python3 -c 'import time; print("%.1f" % (time.monotonic() * 1000))'; }

# Busy time of the process over a window of $seconds, as % of one core; with
# -t also the busiest threads.
# Prints the process's figure and the X server's over the same window.
measure_cpu() {
  local pid="$1" label="$2" a b ta tb xa xb xpid
  xpid=$(xserver_pid)
  a=$(cpu_ns "$pid"); xa=$(cpu_ns "$xpid"); ta=$(now_ms)
  [ "$threads" = 1 ] && thread_ns "$pid" >"$tmp/threads-$label-a"
  sleep "$seconds"
  b=$(cpu_ns "$pid"); xb=$(cpu_ns "$xpid"); tb=$(now_ms)
  [ "$threads" = 1 ] && thread_ns "$pid" >"$tmp/threads-$label-b"
  python3 -c "print('%.2f %.2f' % (($b - $a) / 1e6 / ($tb - $ta) * 100, ($xb - $xa) / 1e6 / ($tb - $ta) * 100))"
}
# The virtual X server this run started (xvfb-run -a), from its lock file.
xserver_pid() {
  local n="${DISPLAY#*:}"
  n="${n%%.*}"
  tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null
}

thread_table() {  # label, window ms
  python3 - "$tmp/threads-$1-a" "$tmp/threads-$1-b" "$2" <<'EOF'
import sys, collections
def load(p):
    d = collections.Counter()
    for line in open(p):
        name, _, v = line.rstrip('\n').rpartition('=')
        d[name] += int(v)
    return d
a, b, ms = load(sys.argv[1]), load(sys.argv[2]), float(sys.argv[3])
busy = sorted(((b[k] - a.get(k, 0)) / 1e6 / ms * 100, k) for k in b)
print(' '.join('%s:%.2f' % (k, v) for v, k in reversed(busy[-6:])))
EOF
}

# From the key that started the game to its first intro frame, ms: the log
# line of the intro's first frame (state 5, after the level is built and
# its first picture shown for 100 ms) against the last key sent before it.
key_to_level() {  # exec stamp, key times, log
  python3 - "$@" <<'EOF2'
import re, sys
try:
    t0 = float(open(sys.argv[1]).read())
    keys = [float(x) for x in open(sys.argv[2]).read().split()]
    m = re.search(r'^state 5 level 1 .* at (\d+) ms', open(sys.argv[3]).read(), re.M)
    at = t0 + float(m.group(1))
    print('%.0f' % (at - max(k for k in keys if k < at)))
except (OSError, ValueError, AttributeError):
    print('-')
EOF2
}

# The first presents-stats line logged inside the last measuring window.
fps_from_log() {  # log file, from line number
  tail -n +"$2" "$1" | awk '/^present: [0-9]+ frames/ { f += $2; s += $4; ms += $(NF-1) }
    END { if (ms > 0) printf "%.1f/%.1f", f * 1000 / ms, s * 1000 / ms; else print "?" }'
}

run_one() {  # config
  local config="$1" bin="$build/flitcatch" env=() flitcatch=1
  # The way into play, a step every 1.5 s: keys, or click:X,Y (in 1024 x
  # 768 screen pixels, scaled to the screen) sent as real pointer input.
  local play_steps="Return Return Return Return"
  tmp=$(mktemp -d)
  case "$config" in
    auto) ;;
    software) env=(FLITCATCH_RENDERER=software) ;;
    gpu) env=(FLITCATCH_RENDERER=gpu) ;;
    software-first) env=(FLITCATCH_RENDERER=software XDG_CACHE_HOME="$tmp/cache") ;;
    software-live) env=(FLITCATCH_RENDERER=software FLITCATCH_MUSIC_CACHE=0) ;;
    software-mute) env=(FLITCATCH_RENDERER=software FLITCATCH_SOUNDFONT=/nonexistent) ;;
    tuxtype|tuxmath|gcompris-qt)
      bin="$(command -v "$config")" flitcatch=0
      case "$config" in
        tuxtype) play_steps="Down Return Return Return" ;;  # Fish Cascade, Easy, Short Words
        tuxmath) play_steps="Return Return Return Return" ;;  # Play Alone, training, the first mission
        gcompris-qt) play_steps="click:565,55 click:595,300" ;;  # the numbers, "Count the items"
      esac
      mkdir -p "$tmp/home"
      cp -a "$peer_homes/$config/." "$tmp/home/"
      env=(HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
           XDG_CACHE_HOME="$tmp/home/.cache")
      ;;
  esac
  local stamp="$tmp/exec-ms" log="$tmp/log" shot="$tmp/first-frame" i
  # The screen as it is before the program starts, then the poll.
  "$first_frame" "$tmp/poll-ready" 30000 4 >"$shot" &
  local poller=$!
  for i in $(seq 1 500); do [ -e "$tmp/poll-ready" ] && break; sleep 0.01; done
  # The stamp is taken by the process that then becomes the game (exec).
  env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FLITCATCH_LOG=1 "${env[@]}" \
    python3 -c 'import os, sys, time
open(sys.argv[1], "w").write("%.1f" % (time.monotonic() * 1000))
os.execvp(sys.argv[2], sys.argv[2:])' "$stamp" "$bin" >/dev/null 2>"$log" &
  local pid=$! ready
  wait "$poller"
  ready=$(python3 - "$stamp" "$shot" <<'EOF'
import sys
try:
    t0 = float(open(sys.argv[1]).read())
    print('%.0f' % (float(open(sys.argv[2]).read().split()[0]) - t0))
except (OSError, ValueError, IndexError):
    print('?')
EOF
)
  sleep 3  # the first seconds load sounds and music
  local menu play="-" play_x="-" fps="-" key_level="-" hwm_menu hwm_play="-" nthreads menu_threads="" play_threads=""
  read -r menu _ <<<"$(measure_cpu "$pid" menu)"
  [ "$threads" = 1 ] && menu_threads=$(thread_table menu $((seconds * 1000)))
  hwm_menu=$(status_kb "$pid" VmHWM)
  nthreads=$(status_kb "$pid" Threads)
  local wid step
  if [ "$flitcatch" = 1 ]; then
    wid=$(xdotool search --name '^Flitcatch$' 2>/dev/null | head -1)
  else
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  fi
  if [ -n "$wid" ]; then
    for step in $play_steps; do
      case "$step" in
        click:*)
          local xy="${step#click:}"
          xdotool mousemove "$((${xy%,*} * ${screen%x*} / 1024))" "$((${xy#*,} * ${screen#*x} / 768))" click 1
          ;;
        *) xdotool key --window "$wid" "$step" ;;
      esac
      now_ms >>"$tmp/key-ms"
      sleep 1.5
    done
    sleep 2
    [ "$flitcatch" = 1 ] && key_level=$(key_to_level "$stamp" "$tmp/key-ms" "$log")
    local from
    from=$(($(wc -l <"$log") + 1))
    read -r play play_x <<<"$(measure_cpu "$pid" play)"
    [ "$threads" = 1 ] && play_threads=$(thread_table play $((seconds * 1000)))
    [ "$flitcatch" = 1 ] && fps=$(fps_from_log "$log" "$from")
    hwm_play=$(status_kb "$pid" VmHWM)
    nthreads=$(status_kb "$pid" Threads)
    if [ -n "${FC_MEASURE_SHOT:-}" ]; then import -window root "$FC_MEASURE_SHOT" 2>/dev/null; fi
  fi
  local path
  path=$(grep -m1 -o "present: .* path.*" "$log" 2>/dev/null | tr '\t' ' ')
  stop "$pid"
  mb() { [ "$1" = "-" ] || [ -z "$1" ] && echo "-" || awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
  echo "RESULT|$menu|$play|$fps|$(mb "$hwm_menu")|$(mb "$hwm_play")|$ready|$nthreads|$path|$play_x|$key_level"
  [ -n "$menu_threads" ] && echo "THREADS|menu|$menu_threads"
  [ -n "$play_threads" ] && echo "THREADS|play|$play_threads"
  rm -rf "$tmp"
}

# The floor: bench/floor.c doing only what play must (the rows that change
# converted and put at 28.6 frames/s, an audio device open), at the window
# size the game opens on this screen.
run_floor() {
  local scale=1 pid play play_x
  [ "${screen#*x}" -ge 1000 ] && scale=2
  tmp=$(mktemp -d)
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$floor" 0 270 "$scale" 35 1 &
  pid=$!
  sleep 3
  read -r play play_x <<<"$(measure_cpu "$pid" play)"
  stop "$pid"
  echo "RESULT|-|$play|28.6/28.6|-|-|-|-|bare client, $((640 * scale)) x $((480 * scale))|$play_x"
  rm -rf "$tmp"
}

# Ends a program: TERM, and KILL for one still there three seconds later
# (TuxMath may hang on TERM, or crash on it, which the shell reports as a
# segmentation fault: its figures are taken by then).
stop() {
  local pid="$1" i
  kill "$pid" 2>/dev/null
  for i in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# A first run of a peer in a fresh home, left in $peer_homes/PEER: shown for
# five seconds, then quit with its own key (as a child closing it would), so
# that it writes what it keeps between runs.
prepare_peer() {
  local peer="$1" home="$peer_homes/$1" pid wid i
  mkdir -p "$home"
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    "$(command -v "$peer")" >/dev/null 2>&1 &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  sleep 5
  if [ -n "$wid" ]; then
    case "$peer" in
      gcompris-qt) xdotool key --window "$wid" ctrl+q 2>/dev/null ;;
      *) for _ in 1 2 3; do xdotool key --window "$wid" Escape 2>/dev/null; sleep 0.5; done ;;
    esac
  fi
  for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  stop "$pid"
  [ -n "$(find "$home" -type f -print -quit)" ] || echo "measure-game: $peer wrote nothing in its first run" >&2
}

# Makes the tunes' recordings in XDG_CACHE_HOME: the game is left on its
# menu until it says they are all made.
prime_recordings() {
  local log i
  log=$(mktemp)
  env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FLITCATCH_LOG=1 FLITCATCH_RENDERER=software \
    "$build/flitcatch" >/dev/null 2>"$log" &
  local pid=$!
  for i in $(seq 1 1800); do
    grep -q "every tune recorded" "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  grep -q "every tune recorded" "$log" || echo "measure-game: the recordings were not all made" >&2
  rm -f "$log"
}

if [ "$mode" = one ]; then
  config="$1" build="$2" seconds="$3" threads="$4" screen="$5"
  case "$config" in
    prime) prime_recordings ;;
    prepare-*) prepare_peer "${config#prepare-}" ;;
    floor) run_floor ;;
    *) run_one "$config" ;;
  esac
  exit 0
fi

# ---- all runs: one virtual X server per run, medians -----------------------
[ -x "$build/flitcatch" ] || { echo "measure-game: no flitcatch in $build" >&2; exit 1; }
build="$(cd "$build" && pwd)"
list=()
IFS=',' read -ra wanted <<<"$configs"
for c in "${wanted[@]}"; do
  if [ "$c" = peers ]; then
    for p in tuxtype tuxmath gcompris-qt; do command -v "$p" >/dev/null && list+=("$p"); done
  else
    list+=("$c")
  fi
done

median() { python3 -c "import sys, statistics
v = [x for x in sys.argv[1:] if x not in ('-', '?', '')]
nums = []
for x in v:
    try: nums.append(float(x.split()[0]))
    except ValueError: pass
print('-' if not v else ('%g' % statistics.median(nums) if nums and len(nums) == len(v) else v[len(v) // 2]))" "$@"; }

# The poller of the first frame, built here: the bench is no part of the build.
first_frame="$(mktemp -d)/first_frame"
cc -O2 -o "$first_frame" "$here/first_frame.c" -lX11 -lXext || { echo "measure-game: the poller did not build" >&2; exit 1; }
export first_frame
floor="${first_frame%/*}/floor"
cc -O2 -o "$floor" "$here/floor.c" -lX11 -lXext $(sdl2-config --cflags --libs) ||
  { echo "measure-game: the floor program did not build" >&2; exit 1; }
export floor
# Each peer's home after its first run, copied for every run.
peer_homes="$(mktemp -d)"
export peer_homes
trap 'rm -rf "$peer_homes" "${first_frame%/*}"' EXIT
for c in "${list[@]}"; do
  case "$c" in
    tuxtype|tuxmath|gcompris-qt) xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --one "prepare-$c" "$build" "$seconds" "$threads" "$screen" ;;
  esac
done

# The recordings the runs play, made once (a run's own first seconds are not
# a first run's).
XDG_CACHE_HOME="$(mktemp -d)"
export XDG_CACHE_HOME
xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --one prime "$build" "$seconds" "$threads" "$screen"

printf '%-16s | %9s | %9s | %9s | %11s | %11s | %9s | %9s | %7s | %s\n' "" "menu CPU" "play CPU" "X in play" "frames/s" "peak MB m/p" "1st frame" "key>level" threads "present path"
declare -A play_sum
for c in "${list[@]}"; do
  menus=() plays=() plays_x=() keys=() fpss=() hm=() hp=() readys=() ths=() path=""
  for r in $(seq 1 "$runs"); do
    out=$(xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --one "$c" "$build" "$seconds" "$threads" "$screen")
    line=$(grep '^RESULT|' <<<"$out")
    IFS='|' read -r _ m p f a b rd th pa px kl <<<"$line"
    menus+=("$m") plays+=("$p") plays_x+=("$px") keys+=("$kl") fpss+=("$f") hm+=("$a") hp+=("$b") readys+=("$rd") ths+=("$th")
    [ -n "$pa" ] && path="$pa"
    [ "$threads" = 1 ] && grep '^THREADS|' <<<"$out" | sed "s/^THREADS|/  [$c run $r] /"
  done
  fps_med=$(python3 -c "import sys, statistics
v = [x.split('/') for x in sys.argv[1:] if '/' in x]
print('%.1f/%.1f' % (statistics.median(float(a) for a, b in v), statistics.median(float(b) for a, b in v)) if v else '-')" "${fpss[@]}")
  printf '%-16s | %8s%% | %8s%% | %8s%% | %11s | %5s/%-5s | %9s | %9s | %7s | %s\n' "$c" "$(median "${menus[@]}")" \
    "$(median "${plays[@]}")" "$(median "${plays_x[@]}")" "$fps_med" "$(median "${hm[@]}")" "$(median "${hp[@]}")" \
    "$(median "${readys[@]}")" "$(median "${keys[@]}")" "$(median "${ths[@]}")" "${path:-(not logged)}"
  echo "    runs: menu ${menus[*]} | play ${plays[*]} | X ${plays_x[*]} | first frame ${readys[*]} | key>level ${keys[*]}"
  play_sum[$c]=$(python3 -c "import sys, statistics
v = [float(a) + float(b) for a, b in zip(sys.argv[1::2], sys.argv[2::2]) if a not in ('-', '') and b not in ('-', '')]
print('%.3f' % statistics.median(v) if v else '')" $(for i in "${!plays[@]}"; do echo "${plays[$i]} ${plays_x[$i]:--}"; done))
done
# Play, the game's and the X server's CPU together, against the floor's.
if [ -n "${play_sum[floor]:-}" ]; then
  for c in "${list[@]}"; do
    case "$c" in floor|tuxtype|tuxmath|gcompris-qt) continue ;; esac
    [ -n "${play_sum[$c]:-}" ] && python3 -c "import sys
print('%-16s   play + X: %.2f %% against the floor %.2f %%: %.2fx' % (sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[2]) / float(sys.argv[3])))" "$c" "${play_sum[$c]}" "${play_sum[floor]}"
  done
fi
