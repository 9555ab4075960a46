#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the web page's CPU goes in play: serves each page folder given on a
# port of its own (scripts/web/serve.py, with the isolation headers, the
# committed recordings under recordings/) and runs
# bench/web-cpu.js over them in turns, so that two builds (before and after a
# change) are measured in the same run; with -d, the desktop build's play
# too (bench/measure-game.sh, software present path). The page replays
# REC (default arcade-whole-game) at its own speed; -g '' leaves the game
# to a child who starts it and does nothing. A page given as
# NAME=PAGE_DIR@WxH is measured in a viewport of that size (800x600
# otherwise, where the canvas shows at its own size). Prints, asserts nothing.
# Usage: bench/web-cpu.sh [-s SECONDS] [-r RUNS] [-p PROFILE_SECONDS] [-g REC] [-d BUILD] NAME=PAGE_DIR[@WxH]...
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
seconds=60 runs=2 prof=10 desktop="" rec=arcade-whole-game
while getopts "s:r:p:g:d:h" opt; do
  case "$opt" in
    s) seconds="$OPTARG" ;;
    r) runs="$OPTARG" ;;
    p) prof="$OPTARG" ;;
    g) rec="$OPTARG" ;;
    d) desktop="$OPTARG" ;;
    *) awk 'NR > 1 && !/^#/ { exit } NR > 1' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: bench/web-cpu.sh [-s S] [-r R] [-p P] [-g REC] [-d BUILD] NAME=PAGE_DIR[@WxH]..." >&2; exit 2; }
web="$root/tests/web"
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.package-lock.json.installed" 2>/dev/null; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$web/package-lock.json" "$web/node_modules/.package-lock.json.installed"
fi

work="$(mktemp -d /tmp/flitcatch-webcpu-XXXXXX)"
servers=()
stop() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop EXIT
pages=()
for arg in "$@"; do
  name="${arg%%=*}" folder="${arg#*=}" size=""
  case "$folder" in *@*) size="@${folder##*@}" folder="${folder%@*}" ;; esac
  dir="$(cd "$folder" && pwd)"
  python3 "$root/scripts/web/serve.py" --root "$dir" --port 0 --extra "recordings=$root/tests/recordings" >"$work/$name.out" 2>"$work/$name.log" &
  servers+=($!)
  url=""
  for _ in $(seq 1 100); do
    url="$(sed -n 's/^serving //p' "$work/$name.out")"
    [ -n "$url" ] && break
    sleep 0.05
  done
  [ -n "$url" ] || { echo "serve.py did not start for $dir" >&2; cat "$work/$name.log" >&2; exit 1; }
  pages+=("$name=${url}index.html$size")
done

CHROMIUM="${CHROMIUM:-$(command -v chromium)}" node "$here/web-cpu.js" "$seconds" "$runs" "$prof" "${rec:+replay=$rec}" "${pages[@]}"

if [ -n "$desktop" ]; then
  echo
  echo "== the desktop build, the same seconds of play"
  "$here/measure-game.sh" -r "$runs" -s "$seconds" -b "$desktop" -c software
fi
