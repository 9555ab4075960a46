#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Photographs the menu's Rules item and every help page in a real window and
# makes docs/help/contact_sheet.png of them. Needs xvfb-run, xdotool and
# imagemagick; the game must be built in build/.
# Usage: xvfb-run -a -s "-screen 0 1024x768x24" scripts/help-screenshots.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
cd "$shots"
SDL_AUDIODRIVER=dummy "$root/build/flitcatch" &
game=$!
sleep 4
# Arrows are read from the held-key state: down, a short hold, up.
tap() { xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; sleep "${2:-0.5}"; }
shot() { import -window root "$1.png"; }
tap Down; tap Down
shot 00_menu_rules
tap Return 1.5
shot 01_index
for i in 2 3 4 5 6 7 8; do tap Right 0.8; shot "0${i}_page$i"; done
# Page 8 is the long one: forty steps of 10 pixels bring its end into view.
for _ in $(seq 1 40); do tap Down 0.1; done
sleep 0.5
shot 08b_page8_end
tap Right 0.8
shot 09_page9
# The exit button of the frame, at (320, 433) in the centred window.
xdotool mousemove 512 577 click 1
sleep 1
shot 10_menu_after_exit_button
kill "$game"
font="$(fc-list | grep -m1 DejaVuSans.ttf | cut -d: -f1 || true)"
for f in [0-9]*.png; do convert "$f" -crop 640x480+192+144 +repage "$f"; done
montage ${font:+-font "$font"} -label '%t' [0-9]*.png -tile 3x4 -geometry 480x360+4+4 -pointsize 14 \
  -background '#f4f4f4' -depth 8 "PNG8:$root/docs/help/contact_sheet.png"
