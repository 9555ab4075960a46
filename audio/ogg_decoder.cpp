#include "audio/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <vector>

#include "core/engine.h"

namespace fc {

namespace {

// Samples come out as host-order 16-bit words (little-endian on the
// machines the game runs on).
constexpr int kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0;

// An input stream over the block: like the resource streams of the data
// layer, a read that runs out of data leaves it in a failure state (tell
// then answers -1) until the next seek clears it.
struct BlockStream {
  const uint8_t* data;
  size_t size;
  size_t pos;
  bool failed;
};

size_t ReadCallback(void* out, size_t size, size_t count, void* source) {
  auto* s = static_cast<BlockStream*>(source);
  const size_t wanted = size * count;
  const size_t left = s->size - s->pos;
  const size_t n = wanted < left ? wanted : left;
  if (n) std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
  if (n < wanted) s->failed = true;
  return n;
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  auto* s = static_cast<BlockStream*>(source);
  s->failed = false;
  const int64_t low = static_cast<int32_t>(static_cast<uint32_t>(offset & 0xFFFFFFFF));
  int64_t base;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(s->pos); break;
    case SEEK_END: base = static_cast<int64_t>(s->size); break;
    default: return static_cast<int>(s->pos);
  }
  const int64_t target = base + low;
  if (target < 0 || target > static_cast<int64_t>(s->size)) {
    s->failed = true;
    return -1;
  }
  s->pos = static_cast<size_t>(target);
  return static_cast<int>(s->pos);
}

// The stream belongs to the loader, which closes it itself.
int CloseCallback(void*) { return 0; }

long TellCallback(void* source) {
  auto* s = static_cast<BlockStream*>(source);
  return s->failed ? -1 : static_cast<long>(s->pos);
}

}  // namespace

std::shared_ptr<PcmBlock> DecodeOggBlock(const uint8_t* data, size_t size) {
  BlockStream stream{data, data ? size : 0, 0, false};
  const ov_callbacks callbacks{&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};
  OggVorbis_File vf;
  if (ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks) < 0) {
    throw FatalError("Error in open Vorbis File: ov_open_callbacks function.");
  }

  auto pcm = std::make_shared<PcmBlock>();
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (const vorbis_info* info = ov_info(&vf, -1)) {
    pcm->rate = info->rate > 0 ? static_cast<int>(info->rate) : kSoundRate;
    pcm->sourceChannels = info->channels > 0 ? info->channels : 1;
  }
  if (total > 0) {
    pcm->samples.assign(static_cast<size_t>(total), 0);
    std::vector<char> buffer(4096 * 8);
    size_t filled = 0;
    int link = 0;
    while (filled < pcm->samples.size()) {
      const long got = ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), kHostBigEndian, 2, 1, &link);
      if (got <= 0) break;  // end of data or a damaged page: the rest stays silent
      const vorbis_info* info = ov_info(&vf, link);
      const int channels = info && info->channels > 0 ? info->channels : 1;
      const size_t frames = static_cast<size_t>(got) / (2u * static_cast<size_t>(channels));
      const auto* in = reinterpret_cast<const int16_t*>(buffer.data());
      for (size_t f = 0; f < frames && filled < pcm->samples.size(); ++f) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) sum += in[f * channels + c];
        pcm->samples[filled++] = static_cast<int16_t>(sum / channels);
      }
    }
  }
  ov_clear(&vf);

  if (pcm->samples.empty()) throw FatalError("Error in decoding OGG FILE");
  return pcm;
}

}  // namespace fc
