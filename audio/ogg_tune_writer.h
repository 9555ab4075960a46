// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a tune's recording as the Ogg Vorbis block OggTune plays
// (audio/ogg_tune.h): the head and then the loop, the comments that place
// them, and the tune they belong to. For the tune exporter
// (tools/tune_export) and the tests; any one thread. The game itself never
// encodes.
#pragma once

#include <cstdint>
#include <vector>

namespace fc {

class RecordedTune;

// The head and then the loop of a recording, as interleaved stereo floats.
std::vector<float> HeadThenLoop(RecordedTune& recording, uint64_t headFrames, uint64_t loopFrames);

struct OggTuneEncoding {
  int rate = 48000;
  uint64_t fingerprint = 0;  // TuneFingerprint of the tune
  uint64_t headFrames = 0;
  uint64_t loopFrames = 0;
  float quality = 0.3f;  // libvorbisenc's, -0.1 to 1.0
  int serial = 1;        // the Ogg stream's serial number
};

// `headThenLoop` holds how.headFrames + how.loopFrames stereo frames. False
// when the encoder takes no such rate or quality.
bool EncodeOggTune(const float* headThenLoop, const OggTuneEncoding& how, std::vector<uint8_t>& out);

}  // namespace fc
