#include "audio/ogg_decoder.h"

#include <vector>

#include "core/engine.h"
#include "platform/vorbis_file.h"

namespace fc {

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
      pcm->samples.assign(static_cast<size_t>(total), 0);
      std::vector<char> buffer(4096 * 8);
      size_t filled = 0;
      int link = 0;
      while (filled < pcm->samples.size()) {
        const long got = file.Read(buffer.data(), static_cast<int>(buffer.size()), link);
        if (got <= 0) break;  // end of data or a damaged page: the rest stays silent
        int linkRate = 0, linkChannels = 0;
        const bool known = file.StreamInfo(link, linkRate, linkChannels);
        const int channels = known && linkChannels > 0 ? linkChannels : 1;
        const size_t frames = static_cast<size_t>(got) / (2u * static_cast<size_t>(channels));
        const auto* in = reinterpret_cast<const int16_t*>(buffer.data());
        for (size_t f = 0; f < frames && filled < pcm->samples.size(); ++f) {
          int sum = 0;
          for (int c = 0; c < channels; ++c) sum += in[f * channels + c];
          pcm->samples[filled++] = static_cast<int16_t>(sum / channels);
        }
      }
    }
  }  // the file closes here, before an empty result is reported

  if (pcm->samples.empty()) throw FatalError("Error in decoding OGG FILE");
  return pcm;
}

}  // namespace fc
