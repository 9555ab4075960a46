// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Ogg Vorbis encoding of the generated mono sounds.
#pragma once

#include <string>
#include <vector>

#include "dsp.h"

namespace fca {

// Encodes `pcm` (mono, kRate, samples in [-1, 1]) as Ogg Vorbis at the given
// VBR quality. The stream serial number is fixed by the caller, so the same
// samples always give the same bytes. Empty on failure.
std::vector<unsigned char> encodeOggVorbis(const Buffer& pcm, float quality, int serial, const std::string& title);

// Peak of the decoded stream, as the game will hear it (0..1), or -1.
double decodedPeak(const std::vector<unsigned char>& ogg);

// Encodes like encodeOggVorbis, but if the decoded peak comes out above
// `maxPeakDb` (the codec can overshoot the source a little), the samples
// are scaled down and encoded again. Writes the file; returns its size or -1.
long writeOggVorbis(const std::string& path, Buffer pcm, float quality, int serial, const std::string& title,
                    double maxPeakDb);

}  // namespace fca
