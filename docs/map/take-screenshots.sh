#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The map screen's screenshots in a real window under Xvfb: the squares, a
# card turning, the finished map, the faded map and the hi-score entry that
# follows, then a close and a Y among the cards (how long the game took to
# end is printed). Usage: docs/map/take-screenshots.sh BUILD_DIR
set -euo pipefail
build="${1:-build}"
here="$(cd "$(dirname "$0")" && pwd)"
xvfb-run -a -s "-screen 0 1024x768x24" env SDL_AUDIODRIVER=dummy FLITCATCH_MAP_SHOTS="$here" \
  "$build/tests/test_app" --gtest_filter='MapWindow.*'
