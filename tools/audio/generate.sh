#!/bin/sh
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the game's sounds, tunes and Flitcatcher.cfg into data/.
# Usage: tools/audio/generate.sh [--loop-check DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${FC_AUDIO_BUILD:-/tmp/fc-audio-build}

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 >/dev/null
"$build/flitcatch-audio" "$repo/data" "$@"
