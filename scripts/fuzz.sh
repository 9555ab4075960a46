#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (clang, -DFC_FUZZ=ON, in build-fuzz) and runs one:
#   scripts/fuzz.sh NAME SECONDS     fuzz NAME for that long
#   scripts/fuzz.sh NAME runs=N      the corpus, then N more inputs from a fixed
#                                    seed (CI's smoke run)
#   scripts/fuzz.sh --list           the target names
# NAME is a folder of fuzz/corpus/. New inputs go to build-fuzz/corpus/NAME,
# not into the kept corpus; a crash is left in build-fuzz/artifacts/NAME/.
# Every crash found belongs in fuzz/corpus/NAME and in the normal tests.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-fuzz}

if [ "${1:-}" = "--list" ]; then
  ls fuzz/corpus
  exit 0
fi
if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh NAME SECONDS | scripts/fuzz.sh NAME runs=N" >&2
  exit 2
fi
name=$1
if [ ! -d "fuzz/corpus/$name" ]; then
  echo "fuzz.sh: no target '$name' (try --list)" >&2
  exit 2
fi
case $2 in
  # A fixed seed: a smoke run tries the same inputs every time.
  runs=*) limit=(-runs="${2#runs=}" -seed=1) ;;
  # One child process at a time, each fuzzing for a few minutes at most: the
  # libraries' suppressed leaks (.ci/lsan.supp) are real memory, and a
  # single process gathering them for many minutes reaches -rss_limit_mb.
  # A child that leaks in our code still ends the run, with its input.
  *) limit=(-max_total_time="$2" -fork=1) ;;
esac

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFC_FUZZ=ON \
    -DFC_BUILD_TESTS=OFF -DFC_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" -j"${FUZZ_JOBS:-8}" --target "fuzz_$name" >/dev/null

work="$PWD/$BUILD_DIR/corpus/$name"
# A smoke run keeps nothing: its new inputs go to a folder of its own.
[ "${limit[0]%%=*}" = "-runs" ] && work="$PWD/$BUILD_DIR/smoke/$name" && rm -rf "$work"
artifacts="$PWD/$BUILD_DIR/artifacts/$name"
mkdir -p "$work" "$artifacts"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/.ci/lsan.supp}
dict=()
[ -f "fuzz/$name.dict" ] && dict=(-dict="$PWD/fuzz/$name.dict")
# -timeout: one input taking longer than 10 s is a hang; -rss_limit_mb: a
# picture at the pixel cap needs about 400 MB with the sanitizers.
exec "$BUILD_DIR/fuzz/fuzz_$name" "${limit[@]}" -timeout=10 -rss_limit_mb=2560 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "${dict[@]}" "$work" "$PWD/fuzz/corpus/$name"
