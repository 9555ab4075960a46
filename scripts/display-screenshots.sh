#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Photographs the doubled window on a 1080p screen, the mode menu a click on
# the doubled Start button opens, and fullscreen with the volume note, into
# docs/display/. Needs xvfb-run, xdotool, openbox and imagemagick; the game
# must be built in build/.
# Usage: xvfb-run -a -s "-screen 0 1920x1080x24" scripts/display-screenshots.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/docs/display"
mkdir -p "$out"
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME SDL_AUDIODRIVER=dummy
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; rm -rf "$XDG_CONFIG_HOME"' EXIT
sleep 1
"$root/build/flitcatch" &
game=$!
wid=""
for _ in $(seq 1 100); do
  wid=$(xdotool search --name '^Flitcatch$' 2>/dev/null | head -1) && [ -n "$wid" ] && break
  sleep 0.1
done
sleep 3
import -window "$wid" "$out/window_x2.png"
# Start covers (240, 235) of the frame: (480, 470) of the doubled window.
xdotool mousemove --window "$wid" 480 470; sleep 0.3; xdotool click 1; sleep 1.5
import -window "$wid" "$out/mode_menu_after_a_click_x2.png"
xdotool key --window "$wid" Escape; sleep 1
xdotool key --window "$wid" F11; sleep 1.5
xdotool key --window "$wid" minus; sleep 0.4
import -window root "$out/fullscreen_volume_note.png"
kill "$game"
