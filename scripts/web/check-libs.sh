#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Smoke check of the web build's libraries:
#   scripts/web/check-libs.sh [PREFIX]
# checks that every archive in the prefix (default: the one libs.sh makes)
# was built with threads, builds check-libs/ against it with CMake and
# emscripten's toolchain file, finding the libraries through the prefix's
# pkg-config files as the game's build does, and runs the program under
# node. Exits 0 and prints "ok" when every library links and works. OUT
# chooses the build folder (default: a temporary one, removed afterwards).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=env.sh
. "$here/env.sh"

prefix=${1:-$("$here/libs.sh" | tail -1)}
out=${OUT:-}
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

python3 "$here/archive_threads.py" "$prefix"/lib/*.a
# Static archives only: CMake's pkg_check_modules asks for plain --libs,
# which must already name every library --static would add.
pc() { PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH='' pkg-config "$@"; }
for module in sdl2 SDL2_ttf SDL2_image vorbisfile vorbisenc vorbis ogg libjpeg libgif freetype2; do
  if [ "$(pc --libs "$module")" != "$(pc --static --libs "$module")" ]; then
    echo "check-libs: $module: pkg-config --libs gives $(pc --libs "$module")," \
         "short of $(pc --static --libs "$module")" >&2
    exit 1
  fi
done
echo "check-libs: building against $prefix" >&2
# emcmake would point pkg-config at emscripten's sysroot; the toolchain
# file alone leaves PKG_CONFIG_LIBDIR to us. It limits CMake's searches to
# CMAKE_FIND_ROOT_PATH: without the prefix there, pkg_check_modules finds
# no archive and hands the linker bare -l flags it cannot resolve.
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH='' \
  cmake -S "$here/check-libs" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR="$FC_WEB_EMULATOR" \
    > "$out/configure.log" 2>&1 || { tail -30 "$out/configure.log" >&2; exit 1; }
cmake --build "$out" >&2
timeout 60 node --no-experimental-fetch "$out/check_libs.js"
