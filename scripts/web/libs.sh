#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the C libraries the web build links (SDL2, SDL2_ttf with freetype and HarfBuzz,
# SDL2_image, libogg, libvorbis, libjpeg-turbo, giflib) for WebAssembly from
# Debian's source packages, static and with threads, into one prefix:
#   <web cache>/libs-<key>/{include,lib,lib/pkgconfig}
# <key> covers every package's Debian version, the emscripten version, the
# flags, the patches under patches/ and this script, so a prefix is never
# reused for other inputs. A complete prefix is only printed, not rebuilt.
# The last line on stdout is the prefix; progress goes to stderr:
#   PREFIX=$(scripts/web/libs.sh | tail -1)
#   PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig pkg-config --libs SDL2_ttf
# JOBS sets the parallel compile jobs (default 5).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# Taken at the start: a later edit of this file belongs to the next run.
script_sum=$(sha256sum < "$here/libs.sh" | cut -c1-64)
# shellcheck source=env.sh
. "$here/env.sh"

jobs=${JOBS:-5}
# One flavour throughout: emcc links a -pthread program against archives
# built without it and says nothing, and such a program fails at run time.
flags="-O2 -pthread"
# Debian source package names, in build order: SDL2_image and SDL2_ttf
# build against the prefix's SDL2, libjpeg and freetype.
packages=(libsdl2 libogg libvorbis libjpeg-turbo giflib freetype harfbuzz libsdl2-image libsdl2-ttf)

apt_dir=$FC_WEB_CACHE/apt
src_dir=$FC_WEB_CACHE/src

log() { echo "libs: $*" >&2; }

# ---- Debian sources ----

# The system's Debian entries (deb822 .sources files and one-line lists)
# turned into deb-src entries of a list of our own, so that fetching
# sources needs no change to the system's apt configuration.
write_source_list() {
  local parts list
  eval "$(apt-config shell parts Dir::Etc::sourceparts/d list Dir::Etc::sourcelist/f)"
  mkdir -p "$apt_dir/sources.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local deb822=() oneline=() f
  for f in "$parts"*.sources; do [ -f "$f" ] && deb822+=("$f"); done
  for f in "$list" "$parts"*.list; do [ -f "$f" ] && oneline+=("$f"); done
  # A stanza is kept when it is enabled, has "deb" among its types and a
  # Debian archive among its URIs.
  if [ ${#deb822[@]} -gt 0 ]; then
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         {
           keep = 0; enabled = 1; out = ""
           n = split($0, lines, "\n")
           for (i = 1; i <= n; i++) {
             line = lines[i]
             if (line ~ /^[ \t]*#/) continue
             if (line ~ /^Types:/ && line ~ /[ \t]deb([ \t]|$)/) { keep++; line = "Types: deb-src" }
             if (line ~ /^URIs:/ && line ~ /debian/) keep++
             if (line ~ /^Enabled:[ \t]*(no|false)/) enabled = 0
             out = out line "\n"
           }
           if (keep == 2 && enabled) print out
         }' "${deb822[@]}" > "$apt_dir/sources.d/debian-src.sources"
  else
    : > "$apt_dir/sources.d/debian-src.sources"
  fi
  if [ ${#oneline[@]} -gt 0 ]; then
    sed -n -E 's/^[ \t]*deb([ \t]+\[[^]]*\])?([ \t]+[^ \t]*debian[^ \t]*[ \t].*)$/deb-src\1\2/p' \
      "${oneline[@]}" > "$apt_dir/sources.d/debian-src.list"
  else
    : > "$apt_dir/sources.d/debian-src.list"
  fi
  if [ ! -s "$apt_dir/sources.d/debian-src.sources" ] && [ ! -s "$apt_dir/sources.d/debian-src.list" ]; then
    log "no Debian archive in the system's apt sources ($parts, $list)"
    return 1
  fi
}

apt_options() {
  printf '%s\n' \
    -o "Dir::Etc::sourcelist=/dev/null" \
    -o "Dir::Etc::sourceparts=$apt_dir/sources.d" \
    -o "Dir::State::Lists=$apt_dir/lists" \
    -o "Dir::Cache=$apt_dir/cache" \
    -o "Debug::NoLocking=1"
  # root's apt drops to the _apt user for downloads, who may not enter a
  # cache folder under a private home
  [ "$(id -u)" -eq 0 ] && printf '%s\n' -o "APT::Sandbox::User=root"
  return 0
}

apt_private() {
  local options
  mapfile -t options < <(apt_options)
  apt-get "${options[@]}" "$@"
}

lists_present() { compgen -G "$apt_dir/lists/*_Sources*" >/dev/null; }

# Offline, the index we have still serves: the sources it names may be in
# the download cache already.
refresh_lists() {
  log "reading the Debian source index"
  write_source_list
  if ! apt_private -qq update >&2; then
    lists_present || { log "cannot read the Debian source index"; return 1; }
    log "the Debian source index could not be refreshed; using the one from before"
  fi
}

# Prints "package version" for every package, the versions `apt-get source`
# would fetch, read from the index we already have.
source_versions() {
  local p dsc
  for p in "${packages[@]}"; do
    dsc=$(apt_private -qq source --print-uris "$p" 2>/dev/null |
          sed -n -E "s/^'[^']*' (${p}_[^ ]*\\.dsc) .*/\\1/p" | head -1)
    [ -n "$dsc" ] || return 1
    dsc=${dsc%.dsc}
    echo "$p ${dsc#"${p}"_}"
  done
}

fetch_sources() {
  mkdir -p "$src_dir"
  (cd "$src_dir" && apt_private -qq source --download-only "${packages[@]}" >&2)
}

# ---- the cache key ----

key_inputs() {
  echo "versions:"
  echo "$versions"
  echo "emscripten: $(emcc -dumpversion) $(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || true)"
  echo "flags: $flags"
  local f
  for f in "$here"/patches/*/*.patch; do
    [ -f "$f" ] && echo "$(sha256sum < "$f" | cut -c1-64) ${f#"$here"/}"
  done
  echo "$script_sum libs.sh"
}

# A prefix appears under its name only when complete (see the end), so
# finding the name is enough.
if lists_present && versions=$(source_versions); then
  key=$(key_inputs | sha256sum | cut -c1-12)
  prefix=$FC_WEB_CACHE/libs-$key
  if [ -d "$prefix" ]; then
    echo "$prefix"
    exit 0
  fi
fi

# ---- building ----

# One build at a time per cache: a second caller waits, then finds the
# prefix the first one made. A build reads the index afresh, so that it
# builds the versions Debian has today.
exec 9> "$FC_WEB_CACHE/libs.lock"
flock 9
refresh_lists
versions=$(source_versions) || { log "the Debian source index lacks one of: ${packages[*]}"; exit 1; }
key=$(key_inputs | sha256sum | cut -c1-12)
prefix=$FC_WEB_CACHE/libs-$key
if [ -d "$prefix" ]; then
  echo "$prefix"
  exit 0
fi

# What an interrupted build left, under the lock no other build is running.
rm -rf "$FC_WEB_CACHE"/libs-*.partial "$FC_WEB_CACHE"/work-*
work=$FC_WEB_CACHE/work-$key
stage=$prefix.partial
mkdir -p "$work/src" "$work/build" "$work/logs" "$stage"
started=$(date +%s)
log "building into $prefix ($flags, -j$jobs); logs in $work/logs"
fetch_sources

# Unpacks the Debian source (with Debian's own patches) into the work
# folder as $source_dir, then applies ours (patches/<package>/*.patch, in
# name order).
unpack() {
  local package=$1 version patch
  version=$(awk -v p="$package" '$1 == p { print $2 }' <<< "$versions")
  source_dir="$work/src/$package"
  local log_file="$work/logs/$package.unpack.log"
  dpkg-source -x "$src_dir/${package}_${version}.dsc" "$source_dir" > "$log_file" 2>&1 ||
    failed "unpacking $package" "$log_file"
  for patch in "$here/patches/$package"/*.patch; do
    [ -f "$patch" ] || continue
    patch -p1 -d "$source_dir" --no-backup-if-mismatch < "$patch" >> "$log_file" 2>&1 ||
      failed "patching $package with ${patch#"$here"/}" "$log_file"
  done
}

failed() {
  log "$1 failed; the last lines of $2:"
  tail -25 "$2" >&2
  exit 1
}

# Environment for every configure and build: pkg-config sees only the
# prefix (emcc adds its own sysroot), and CMake finds packages only there.
export EM_PKG_CONFIG_PATH=$stage/lib/pkgconfig

cmake_package() {  # package cmake-arguments...
  local package=$1; shift
  local log_file="$work/logs/$package.log" t0
  t0=$(date +%s)
  unpack "$package"
  {
    emcmake cmake -S "$source_dir" -B "$work/build/$package" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS="-pthread" -DCMAKE_CXX_FLAGS="-pthread" \
      -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DCMAKE_EXE_LINKER_FLAGS="-pthread" \
      -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$FC_WEB_EMULATOR" \
      -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" &&
    cmake --build "$work/build/$package" -j"$jobs" &&
    cmake --install "$work/build/$package"
  } > "$log_file" 2>&1 || failed "$package" "$log_file"
  log "$package ok in $(( $(date +%s) - t0 )) s"
}

# The upstream part of a package's Debian version: 5.2.1 of 5.2.1-2.5+deb12u1.
upstream_version() {
  awk -v p="$1" '$1 == p { print $2 }' <<< "$versions" | sed -E 's/^[0-9]+://; s/[-+~].*//'
}

# Writes a pkg-config file for a library whose build installs none.
write_pc() {  # name description version requires libs extra-cflags
  cat > "$stage/lib/pkgconfig/$1.pc" <<EOF
prefix=$stage
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $2
Version: $3
Requires: $4
Libs: -L\${libdir} $5
Cflags: -I\${includedir}$6
EOF
}

# giflib has only a plain Makefile; its library and header are all we need,
# and pkg-config learns of it from a file written here.
giflib_package() {
  local log_file="$work/logs/giflib.log" t0 version
  t0=$(date +%s)
  unpack giflib
  local dir=$source_dir
  version=$(upstream_version giflib)
  {
    emmake make -C "$dir" -j"$jobs" CC=emcc AR=emar OFLAGS="$flags" libgif.a &&
    install -D -m644 "$dir/libgif.a" "$stage/lib/libgif.a" &&
    install -D -m644 "$dir/gif_lib.h" "$stage/include/gif_lib.h"
  } > "$log_file" 2>&1 || failed giflib "$log_file"
  write_pc libgif "Loads and saves GIF files" "$version" "" "-lgif" ""
  log "giflib ok in $(( $(date +%s) - t0 )) s"
}

# A prefix of static libraries only: what a library needs privately, it
# needs in every link, so plain `pkg-config --libs` (CMake's
# pkg_check_modules) names it too.
merge_private_fields() {  # file.pc
  awk 'NR == FNR {
         if ($0 ~ /^Requires\.private:/) { requires = requires " " substr($0, 18) }
         else if ($0 ~ /^Libs\.private:/) { libs = libs " " substr($0, 14) }
         else if ($0 ~ /^Requires:/) has_requires = 1
         else if ($0 ~ /^Libs:/) has_libs = 1
         next
       }
       /^Requires\.private:/ { if (!has_requires) print "Requires:" requires; next }
       /^Libs\.private:/ { if (!has_libs) print "Libs:" libs; next }
       /^Requires:/ { print $0 requires; next }
       /^Libs:/ { print $0 libs; next }
       { print }' "$1" "$1" > "$1.merged"
  mv "$1.merged" "$1"
}

mkdir -p "$stage/lib/pkgconfig"
# SDL2's configure checks take about two minutes on their own, one after
# another: the codecs build beside them, and the two SDL libraries that
# need both come last.
# Each lane is a process group of its own (job control on), so that a
# build stopped half way stops its compilers too.
set -m
(
  # With threads, SDL's spinlocks are real atomics; its Emscripten default
  # (no atomics) makes them a lazily created global mutex.
  cmake_package libsdl2 -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_THREADS=ON -DSDL_PTHREADS=ON -DSDL_ATOMIC=ON
) &
sdl_lane=$!
(
  cmake_package libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  cmake_package libvorbis -DBUILD_TESTING=OFF
  cmake_package libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  giflib_package
  cmake_package freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  # Debian's desktop SDL_ttf lays text out through HarfBuzz; the page's must
  # too, or its glyphs land a pixel off the desktop's.
  cmake_package harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF
) &
codec_lane=$!
set +m
trap 'kill -- -"$sdl_lane" -"$codec_lane" 2>/dev/null || true' EXIT
lanes_ok=1
wait "$sdl_lane" || lanes_ok=0
wait "$codec_lane" || lanes_ok=0
trap - EXIT
[ "$lanes_ok" = 1 ] || exit 1

# SDL2_image decodes the game's JPEG and BMP pictures; GIF goes through
# giflib itself, so every other format stays out.
cmake_package libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
  -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNG=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
cmake_package libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
# Their builds write a pkg-config file only for a shared library.
write_pc SDL2_image "image loading library for Simple DirectMedia Layer" \
  "$(upstream_version libsdl2-image)" "sdl2 libjpeg" "-lSDL2_image" " -I\${includedir}/SDL2"
write_pc SDL2_ttf "ttf library for Simple DirectMedia Layer with FreeType 2 support" \
  "$(upstream_version libsdl2-ttf)" "sdl2 harfbuzz freetype2" "-lSDL2_ttf" " -I\${includedir}/SDL2"
for pc in "$stage"/lib/pkgconfig/*.pc; do merge_private_fields "$pc"; done

# The prefix keeps what a build links against; the libraries' programs,
# manuals and documents stay out.
rm -rf "${stage:?}/bin" "${stage:?}/share"
# Paths written at install time name the staging folder: point them at the
# prefix's final place before it takes that name.
grep -rlIF "$stage" "$stage" | while read -r f; do sed -i "s|$stage|$prefix|g" "$f"; done
key_inputs > "$stage/inputs.txt"
mv -T "$stage" "$prefix"
rm -rf "$work"
log "done in $(( $(date +%s) - started )) s: $(du -sh "$prefix" | cut -f1)"
echo "$prefix"
