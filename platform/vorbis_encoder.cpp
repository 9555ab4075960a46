// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vorbis_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace fc {

namespace {

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Frames handed to the encoder at a time.
constexpr size_t kChunkFrames = 1024;

}  // namespace

bool EncodeVorbis(const float* interleaved, size_t frames, const VorbisEncoding& how, std::vector<uint8_t>& out) {
  out.clear();
  if (how.channels <= 0) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, how.channels, how.rate, how.quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  for (const auto& [tag, value] : how.comments) vorbis_comment_add_tag(&comment, tag.c_str(), value.c_str());

  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, how.serial);

  ogg_page page;
  ogg_packet packet;
  {
    ogg_packet head, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &head, &comments, &codebooks);
    ogg_stream_packetin(&stream, &head);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // The audio begins on a page of its own.
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
  }
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
      }
    }
  };
  const size_t channels = static_cast<size_t>(how.channels);
  for (size_t at = 0; at < frames; at += kChunkFrames) {
    const size_t n = std::min(kChunkFrames, frames - at);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (size_t c = 0; c < channels; ++c) {
      for (size_t i = 0; i < n; ++i) buffer[c][i] = std::clamp(interleaved[(at + i) * channels + c], -1.0f, 1.0f);
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}

}  // namespace fc
