#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the browser page into OUT/page: only static files (index.html,
# loader.js, style.css, sw.js, manifest.webmanifest, icons/, flitcatch.js,
# flitcatch.wasm, flitcatch.worker.js, menu.pack, rest.pack, a lang-CODE.pack
# per translated language and the fonts' licences).
# Prints OUT/page as its last line.
#
# On the way: the libraries for the browser (scripts/web/libs.sh, cached),
# a plain desktop build in OUT/host (kept and reused) for the host tools,
# the tunes recorded by the desktop's own recorder as Ogg Vorbis
# (OUT/tunes, kept), the data packs (flitcatch-pack), and the browser build
# in OUT/web. JOBS sets the parallel jobs (default: all cores).
#
# Usage: scripts/web/build-game.sh OUT
set -euo pipefail

out=${1:?usage: scripts/web/build-game.sh OUT}
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${JOBS:-$(nproc)}
log() { echo "build-game: $*" >&2; }

# shellcheck source=scripts/web/env.sh
. "$root/scripts/web/env.sh"
prefix=$("$root/scripts/web/libs.sh" | tail -1)
log "libraries in $prefix"

# The host tools: the pack writer and the tunes' exporter, from a desktop
# build without its tests.
if [ ! -f "$out/host/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DFC_BUILD_TESTS=OFF -DFC_BUILD_BENCH=OFF >&2
fi
cmake --build "$out/host" -j"$jobs" --target flitcatch-pack fc_export_tunes >&2

# The six tunes, recorded once (the exporter takes the recordings the
# desktop keeps in its cache when they are there).
if [ ! -f "$out/tunes/start.ogg" ] || [ -n "$(find "$root/data/data/music" -newer "$out/tunes/start.ogg" -print -quit)" ]; then
  rm -rf "$out/tunes.partial"
  "$out/host/tools/tune_export/fc_export_tunes" "$out/tunes.partial" >&2
  rm -rf "$out/tunes"
  mv "$out/tunes.partial" "$out/tunes"
fi

rm -rf "$out/packs"
"$out/host/flitcatch-pack" --out "$out/packs" --menu-list "$root/web/menu-blocks.txt" --tunes "$out/tunes" >&2

# The program for the browser.
if [ ! -f "$out/web/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$out/web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFC_WEB_LIBS="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$FC_WEB_EMULATOR" >&2
else
  cmake "$out/web" -DFC_WEB_LIBS="$prefix" >&2
fi
cmake --build "$out/web" -j"$jobs" --target flitcatch >&2

# The page: nothing but static files.
page="$out/page"
rm -rf "$page.partial"
mkdir -p "$page.partial/licences"
cp "$root"/web/index.html "$root"/web/loader.js "$root"/web/style.css "$root"/web/sw.js \
  "$root"/web/manifest.webmanifest "$page.partial/"
cp -r "$root"/web/icons "$page.partial/icons"
cp "$out"/web/flitcatch.js "$out"/web/flitcatch.wasm "$out"/web/flitcatch.worker.js "$page.partial/"
cp "$out"/packs/*.pack "$page.partial/"
# Each font file's licence, from the Debian package that ships it.
while read -r font; do
  [ -n "$font" ] || continue
  package=$(dpkg -S "$(readlink -f "$font")" 2>/dev/null | head -1 | cut -d: -f1) || package=""
  if [ -n "$package" ] && [ -f "/usr/share/doc/$package/copyright" ]; then
    cp "/usr/share/doc/$package/copyright" "$page.partial/licences/$package.txt"
  else
    log "no licence found for $font"
  fi
done < "$out/packs/font-files.txt"
# Last: the service worker's version and list are made from every other file.
log "page version $("$root/scripts/web/stamp-sw.py" "$page.partial")"
rm -rf "$page"
mv "$page.partial" "$page"
echo "$page"
