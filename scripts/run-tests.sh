#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Flitcatch with its tests and runs every
# test, the web page's in a headless browser last. BUILD_DIR and CMAKE_ARGS
# choose another build (the sanitizer run); WEB_TESTS=0 leaves the web page
# out (it is built with its own toolchain, whatever the desktop's flags).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --tests
build="${BUILD_DIR:-build-tests}"
# shellcheck disable=SC2086
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600 --label-exclude manual
# The real-window checks need an X server: a virtual one.
if [ -x "$build/flitcatch" ]; then
  xvfb-run -a -s "-screen 0 1920x1080x24" scripts/window-tests.sh "$build"
fi
# The web page, built with Emscripten and tested in chromium (tests/web/).
if [ "${WEB_TESTS:-1}" != 0 ]; then
  tests/web/run.sh "$build"
fi
