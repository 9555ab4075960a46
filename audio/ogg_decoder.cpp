// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/ogg_decoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/engine.h"
#include "platform/vorbis_file.h"

namespace fc {

namespace {

// The longest sound kept, in samples: ten minutes at 48 kHz. The length a
// file states comes from its last page and may be anything; memory is taken
// for what really decodes, up to this.
constexpr size_t kMaxSoundSamples = size_t(10) * 60 * 48000;

}  // namespace

std::shared_ptr<PcmBlock> DecodeOggBlock(const uint8_t* data, size_t size) {
  auto pcm = std::make_shared<PcmBlock>();
  {
    VorbisFile file;
    if (!file.Open(data, size)) {
      throw FatalError("Error in open Vorbis File: ov_open_callbacks function.");
    }
    const int64_t total = file.TotalFrames();
    int rate = 0, channels = 0;
    if (file.StreamInfo(-1, rate, channels)) {
      pcm->rate = rate > 0 ? rate : kSoundRate;
      pcm->sourceChannels = channels > 0 ? channels : 1;
    }
    if (total > 0) {
      const size_t wanted = std::min(static_cast<uint64_t>(total), uint64_t(kMaxSoundSamples));
      pcm->samples.assign(std::min(wanted, size_t(1) << 20), 0);
      std::vector<char> buffer(size_t{32} * 1024);
      size_t filled = 0;
      int link = 0;
      while (filled < wanted) {
        const long got = file.Read(buffer.data(), static_cast<int>(buffer.size()), link);
        if (got <= 0) break;  // end of data or a damaged page: the rest stays silent
        int linkRate = 0, linkChannels = 0;
        const bool known = file.StreamInfo(link, linkRate, linkChannels);
        const int channels = known && linkChannels > 0 ? linkChannels : 1;
        const size_t frames = static_cast<size_t>(got) / (2u * static_cast<size_t>(channels));
        const auto* in = reinterpret_cast<const int16_t*>(buffer.data());
        for (size_t f = 0; f < frames && filled < wanted; ++f) {
          // Grown in steps as the data really decodes; the stated length
          // only bounds it.
          if (filled == pcm->samples.size()) pcm->samples.resize(std::min(wanted, filled * 2));
          int sum = 0;
          for (int c = 0; c < channels; ++c) sum += in[f * channels + c];
          pcm->samples[filled++] = static_cast<int16_t>(sum / channels);
        }
      }
      // A sound cut short keeps its stated length, the rest silent; a length
      // more than four times what decoded is a damaged header, not a cut,
      // and must not cost that much memory.
      pcm->samples.resize(std::min(wanted, filled * 4));
    }
  }  // the file closes here, before an empty result is reported

  if (pcm->samples.empty()) throw FatalError("Error in decoding OGG FILE");
  return pcm;
}

}  // namespace fc
