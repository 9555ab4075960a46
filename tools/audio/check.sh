#!/bin/sh
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the committed sound blocks and tunes:
#  - decodes every data/data/sound/*.aif as the game does (mono, 22050 Hz,
#    length, peak, DC, clean edges, smooth loop seams);
#  - if fluidsynth and the GM soundfont are installed, renders every tune
#    and every tune played twice in a row into $out, for listening to the
#    repeat, and prints their levels (a peak of 1.0 would mean clipping);
#  - regenerates into a scratch copy and compares checksums, to show the
#    generator writes the same bytes every time.
# Usage: tools/audio/check.sh [OUT_DIR]   (default /tmp/fc-audio-check)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${FC_AUDIO_BUILD:-/tmp/fc-audio-build}
out=${1:-/tmp/fc-audio-check}
mkdir -p "$out"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 >/dev/null
status=0
"$build/flitcatch-audio-check" "$repo/data/data/sound" || status=1

rm -rf "$out/regen"
"$build/flitcatch-audio" "$out/regen" --loop-check "$out/twice" >/dev/null
if (cd "$repo/data" && sha256sum Flitcatcher.cfg data/sound/*.aif data/music/*.mid) >"$out/committed.sha256" &&
    (cd "$out/regen" && sha256sum -c --quiet "$out/committed.sha256"); then
    echo "regenerated files are byte-identical to data/"
else
    echo "regenerated files differ from data/ (run tools/audio/generate.sh)"
    status=1
fi

sf2=/usr/share/sounds/sf2/FluidR3_GM.sf2
if command -v fluidsynth >/dev/null 2>&1 && [ -f "$sf2" ]; then
    for mid in "$repo"/data/data/music/*.mid; do
        name=$(basename "$mid" .mid)
        fluidsynth -ni -q -F "$out/$name.wav" -r 44100 "$sf2" "$mid" >/dev/null 2>&1
        fluidsynth -ni -q -F "$out/${name}_x2.wav" -r 44100 "$sf2" "$out/twice/${name}_x2.mid" >/dev/null 2>&1
        peak=$(sox "$out/${name}_x2.wav" -n stat 2>&1 | awk '/Maximum amplitude/{print $3}')
        rms=$(sox "$out/${name}_x2.wav" -n stat 2>&1 | awk '/RMS     amplitude/{print $3}')
        printf "%-12s rendered twice: %7.2f s  peak %s  rms %s\n" "$name" \
            "$(soxi -D "$out/${name}_x2.wav")" "$peak" "$rms"
    done
else
    echo "fluidsynth or $sf2 missing: tunes not rendered"
fi
exit $status
