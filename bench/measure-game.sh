#!/usr/bin/env bash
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
#   ready                exec to the first frame on screen, ms
#   threads              live threads of the process in play
#
# Installed peers (tuxtype, tuxmath, gcompris-qt) are measured on their start
# screen the same way; they are never installed by this script.
#
# Usage: bench/measure-game.sh [-r RUNS] [-s SECONDS] [-b BUILD_DIR] [-c CONFIGS] [-t] [-S WxH]
#   CONFIGS: comma-separated from auto,software,software-first,software-live,
#            gpu,software-mute,peers (default: all of them). The music plays
#            from its recordings, made once before the runs (see
#            audio/music_stream.h); software-first starts every run with no
#            recordings (a first run: they are made meanwhile), software-live
#            has the synthesiser play (FLITCATCH_MUSIC_CACHE=0).
#   -t       also print the CPU of the busiest threads in play
#   -S WxH   the virtual screen (default 1024x768, where the window opens at
#            640 x 480; 1920x1080 opens it doubled, 1280 x 960)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
runs=3 seconds=20 build="$here/../build" configs="auto,software,software-first,software-live,gpu,software-mute,peers" threads=0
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
      *) sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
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
measure_cpu() {
  local pid="$1" label="$2" a b ta tb
  a=$(cpu_ns "$pid"); ta=$(now_ms)
  [ "$threads" = 1 ] && thread_ns "$pid" >"$tmp/threads-$label-a"
  sleep "$seconds"
  b=$(cpu_ns "$pid"); tb=$(now_ms)
  [ "$threads" = 1 ] && thread_ns "$pid" >"$tmp/threads-$label-b"
  python3 -c "print('%.2f' % (($b - $a) / 1e6 / ($tb - $ta) * 100))"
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

# The first presents-stats line logged inside the last measuring window.
fps_from_log() {  # log file, from line number
  tail -n +"$2" "$1" | awk '/^present: [0-9]+ frames/ { f += $2; s += $4; ms += $(NF-1) }
    END { if (ms > 0) printf "%.1f/%.1f", f * 1000 / ms, s * 1000 / ms; else print "?" }'
}

run_one() {  # config
  local config="$1" bin="$build/flitcatch" env=() keys=1
  tmp=$(mktemp -d)
  case "$config" in
    auto) ;;
    software) env=(FLITCATCH_RENDERER=software) ;;
    gpu) env=(FLITCATCH_RENDERER=gpu) ;;
    software-first) env=(FLITCATCH_RENDERER=software XDG_CACHE_HOME="$tmp/cache") ;;
    software-live) env=(FLITCATCH_RENDERER=software FLITCATCH_MUSIC_CACHE=0) ;;
    software-mute) env=(FLITCATCH_RENDERER=software FLITCATCH_SOUNDFONT=/nonexistent) ;;
    tuxtype|tuxmath|gcompris-qt) bin="$(command -v "$config")"; keys=0 ;;
  esac
  local stamp="$tmp/exec-ms" log="$tmp/log"
  # The stamp is taken by the process that then becomes the game (exec).
  env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null FLITCATCH_LOG=1 "${env[@]}" \
    python3 -c 'import os, sys, time
open(sys.argv[1], "w").write("%.1f" % (time.monotonic() * 1000))
os.execvp(sys.argv[2], sys.argv[2:])' "$stamp" "$bin" >/dev/null 2>"$log" &
  local pid=$! ready="?" i
  if [ "$keys" = 1 ]; then
    for i in $(seq 1 150); do
      grep -q "first frame on screen" "$log" 2>/dev/null && break
      sleep 0.1
    done
    ready=$(python3 - "$stamp" "$log" <<'EOF'
import re, sys
t0 = float(open(sys.argv[1]).read())
for line in open(sys.argv[2], errors='replace'):
    m = re.search(r'first frame on screen at ([0-9.]+) ms', line)
    if m:
        print('%.0f' % (float(m.group(1)) - t0)); break
else:
    print('?')
EOF
)
  else
    local t0 wid
    for i in $(seq 1 50); do [ -s "$stamp" ] && break; sleep 0.02; done
    t0=$(cat "$stamp" 2>/dev/null || echo 0)
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    [ -n "$wid" ] && ready="$(python3 -c "import time; print('%.0f' % (time.monotonic() * 1000 - $t0))") (window)"
  fi
  sleep 3  # the first seconds load sounds and music
  local menu play="-" fps="-" hwm_menu hwm_play="-" nthreads menu_threads="" play_threads=""
  menu=$(measure_cpu "$pid" menu)
  [ "$threads" = 1 ] && menu_threads=$(thread_table menu $((seconds * 1000)))
  hwm_menu=$(status_kb "$pid" VmHWM)
  nthreads=$(status_kb "$pid" Threads)
  if [ "$keys" = 1 ]; then
    local wid
    wid=$(xdotool search --name '^Flitcatch$' 2>/dev/null | head -1)
    for _ in 1 2 3 4; do
      xdotool key --window "$wid" Return
      sleep 1.5
    done
    sleep 2
    local from
    from=$(($(wc -l <"$log") + 1))
    play=$(measure_cpu "$pid" play)
    [ "$threads" = 1 ] && play_threads=$(thread_table play $((seconds * 1000)))
    fps=$(fps_from_log "$log" "$from")
    hwm_play=$(status_kb "$pid" VmHWM)
    nthreads=$(status_kb "$pid" Threads)
    if [ -n "${FC_MEASURE_SHOT:-}" ]; then import -window root "$FC_MEASURE_SHOT" 2>/dev/null; fi
  fi
  local path
  path=$(grep -m1 -o "present: .* path.*" "$log" 2>/dev/null | tr '\t' ' ')
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  mb() { [ "$1" = "-" ] || [ -z "$1" ] && echo "-" || awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
  echo "RESULT|$menu|$play|$fps|$(mb "$hwm_menu")|$(mb "$hwm_play")|$ready|$nthreads|$path"
  [ -n "$menu_threads" ] && echo "THREADS|menu|$menu_threads"
  [ -n "$play_threads" ] && echo "THREADS|play|$play_threads"
  rm -rf "$tmp"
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
  config="$1" build="$2" seconds="$3" threads="$4"
  if [ "$config" = prime ]; then prime_recordings; else run_one "$config"; fi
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

# The recordings the runs play, made once (a run's own first seconds are not
# a first run's).
XDG_CACHE_HOME="$(mktemp -d)"
export XDG_CACHE_HOME
xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --one prime "$build" "$seconds" "$threads"

printf '%-16s | %9s | %9s | %11s | %11s | %8s | %7s | %s\n' "" "menu CPU" "play CPU" "frames/s" "peak MB m/p" "ready ms" threads "present path"
for c in "${list[@]}"; do
  menus=() plays=() fpss=() hm=() hp=() readys=() ths=() path=""
  for r in $(seq 1 "$runs"); do
    out=$(xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --one "$c" "$build" "$seconds" "$threads")
    line=$(grep '^RESULT|' <<<"$out")
    IFS='|' read -r _ m p f a b rd th pa <<<"$line"
    menus+=("$m") plays+=("$p") fpss+=("$f") hm+=("$a") hp+=("$b") readys+=("$rd") ths+=("$th")
    [ -n "$pa" ] && path="$pa"
    [ "$threads" = 1 ] && grep '^THREADS|' <<<"$out" | sed "s/^THREADS|/  [$c run $r] /"
  done
  fps_med=$(python3 -c "import sys, statistics
v = [x.split('/') for x in sys.argv[1:] if '/' in x]
print('%.1f/%.1f' % (statistics.median(float(a) for a, b in v), statistics.median(float(b) for a, b in v)) if v else '-')" "${fpss[@]}")
  printf '%-16s | %8s%% | %8s%% | %11s | %5s/%-5s | %8s | %7s | %s\n' "$c" "$(median "${menus[@]}")" \
    "$(median "${plays[@]}")" "$fps_med" "$(median "${hm[@]}")" "$(median "${hp[@]}")" \
    "$(median "${readys[@]}")" "$(median "${ths[@]}")" "${path:-(not logged)}"
  echo "    runs: menu ${menus[*]} | play ${plays[*]} | ready ${readys[*]}"
done
