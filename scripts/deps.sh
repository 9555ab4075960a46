#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages Flitcatch needs, when any is missing. Runs
# apt-get as root or through sudo. Alone: what building and playing the game
# need (scripts/run-game.sh). With --tests: those and the test, fuzz,
# screenshot and packaging tools (scripts/run-tests.sh, .ci/run). With
# --generators: the packages of the asset generators under tools/ instead.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config
  # platform libraries
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev libxext-dev
  libfluidsynth-dev libvorbis-dev libogg-dev libjpeg62-turbo-dev libgif-dev
  # run time: the General MIDI soundfont, the fonts the game asks for, and
  # the title bar under native Wayland (libdecor's plugin is only a
  # recommendation of libdecor, which --no-install-recommends skips)
  fluid-soundfont-gm fonts-comic-neue fonts-dejavu-core libdecor-0-plugin-1-cairo
)

if [ "${1:-}" = "--tests" ]; then
  PACKAGES+=(
    # the font tests' look-alikes
    fonts-liberation fonts-liberation2
    # tests and benchmarks (gettext: msgfmt checks the catalogues)
    gettext libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick openbox python3 sound-theme-freedesktop
    # the real-window checks: another window to take the focus (xmessage), a Wayland display
    x11-utils weston
    # fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
    clang libclang-rt-14-dev
    # the layout and lint of a change's lines (scripts/style-check.sh)
    clang-format-14 clang-tidy-14
    # the package and its checks (scripts/package-check.sh): dpkg-shlibdeps,
    # lintian, reuse, the metainfo and desktop file validators, man
    dpkg-dev lintian reuse appstream desktop-file-utils man-db
    # the web page's tests and benchmark (tests/web/, bench/web-measure.sh): a headless browser, node
    chromium nodejs
  )
fi

if [ "${1:-}" = "--generators" ]; then
  PACKAGES=(
    build-essential cmake pkg-config libvorbis-dev libogg-dev
    python3 python3-cairo python3-pil python3-numpy fonts-comic-neue fonts-dejavu-core gettext
  )
fi

missing=()
# npm comes with NodeSource's nodejs, and as a package of its own with Debian's.
if [ "${1:-}" = "--tests" ] && ! command -v npm >/dev/null; then missing+=(npm); fi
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
