#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing of what building and playing need (none of the
# test tools: scripts/run-tests.sh brings those), builds Flitcatch and starts
# it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFC_BUILD_TESTS=OFF -DFC_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target flitcatch
exec build/flitcatch "$@"
