#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building, running and testing
# Flitcatch need, when any is missing. Runs apt-get as root or through sudo.
# With --generators: the packages of the asset generators under tools/ instead.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config
  # platform libraries
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev libxext-dev
  libfluidsynth-dev libvorbis-dev libogg-dev libjpeg62-turbo-dev libgif-dev
  # run time data: the General MIDI soundfont and the fonts
  fluid-soundfont-gm fonts-liberation fonts-liberation2 fonts-comic-neue fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick openbox python3 sound-theme-freedesktop
  # the real-window checks: another window to take the focus (xmessage), a Wayland display
  x11-utils weston
  # fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
)

if [ "${1:-}" = "--generators" ]; then
  PACKAGES=(
    build-essential cmake pkg-config libvorbis-dev libogg-dev
    python3 python3-cairo python3-pil python3-numpy fonts-comic-neue fonts-dejavu-core
  )
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
