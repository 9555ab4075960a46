#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every help page in the frame picture at every scroll offset,
# headless (HelpPageClipTest in test_help, which also checks that nothing
# outside the pages' text area changes), and makes a contact sheet of them,
# labelled page_scroll. Needs imagemagick.
# Usage: scripts/help-scroll-sheet.sh [build folder] [sheet.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
sheet="${2:-$build/help-scroll-sheet.png}"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
FLITCATCH_HELP_SHOTS="$shots" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$build/tests/test_help" --gtest_filter='HelpPageClipTest.*' >/dev/null || echo "HelpPageClipTest failed" >&2
cd "$shots"
for f in *.bmp; do convert "$f" "${f%.bmp}.png"; done
font="$(fc-list | grep -m1 DejaVuSans.ttf | cut -d: -f1 || true)"
montage ${font:+-font "$font"} -label '%t' ./*.png -tile 6x -geometry 480x360+4+4 -pointsize 14 \
  -background '#f4f4f4' -depth 8 "PNG8:$sheet"
echo "$sheet"
