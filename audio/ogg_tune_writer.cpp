// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/ogg_tune_writer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/ogg_tune.h"
#include "audio/recorded_tune.h"
#include "platform/vorbis_encoder.h"

namespace fc {

std::vector<float> HeadThenLoop(RecordedTune& recording, uint64_t headFrames, uint64_t loopFrames) {
  std::vector<float> frames(2 * static_cast<size_t>(headFrames + loopFrames), 0.0f);
  constexpr uint64_t kStep = 65536;
  for (uint64_t at = 0; at < headFrames; at += kStep)
    recording.MixInto(frames.data() + 2 * at, 0, at, static_cast<int>(std::min(kStep, headFrames - at)), 1.0f);
  float* loop = frames.data() + 2 * headFrames;
  for (uint64_t at = 0; at < loopFrames; at += kStep)
    recording.MixInto(loop + 2 * at, 1, at, static_cast<int>(std::min(kStep, loopFrames - at)), 1.0f);
  return frames;
}

bool EncodeOggTune(const float* headThenLoop, const OggTuneEncoding& how, std::vector<uint8_t>& out) {
  char tune[24];
  std::snprintf(tune, sizeof tune, "%016llx", static_cast<unsigned long long>(how.fingerprint));
  VorbisEncoding encoding;
  encoding.rate = how.rate;
  encoding.channels = 2;
  encoding.quality = how.quality;
  encoding.serial = how.serial;
  encoding.comments = {
      {OggTune::kHeadTag, std::to_string(how.headFrames)},
      {OggTune::kLoopTag, std::to_string(how.loopFrames)},
      {OggTune::kTuneTag, tune},
  };
  return EncodeVorbis(headThenLoop, how.headFrames + how.loopFrames, encoding, out);
}

}  // namespace fc
