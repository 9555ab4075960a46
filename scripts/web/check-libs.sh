#!/usr/bin/env bash
# Smoke check of the web build's libraries: builds check_libs.cpp against the
# prefix from libs.sh (flags from its pkg-config files, as the game's build
# takes them) and runs it under node. Exits 0 and prints "ok" when every
# library links and works. OUT chooses the output folder (default: a
# temporary one, removed afterwards).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=env.sh
. "$here/env.sh"

prefix=$("$here/libs.sh" | tail -1)
out=${OUT:-}
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

modules=(sdl2 SDL2_ttf SDL2_image vorbisfile vorbisenc libjpeg libgif)
cflags=$(PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= pkg-config --cflags "${modules[@]}")
libs=$(PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= pkg-config --static --libs "${modules[@]}")
echo "check-libs: building against $prefix" >&2
# shellcheck disable=SC2086  # pkg-config's words are separate flags
em++ -std=c++20 -O2 -pthread -Wall -Wextra $cflags "$here/check_libs.cpp" $libs \
  -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=2 -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=64MB \
  -o "$out/check_libs.js"
timeout 60 node --no-experimental-fetch "$out/check_libs.js"
