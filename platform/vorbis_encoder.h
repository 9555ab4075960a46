// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Encodes interleaved float samples into an Ogg Vorbis stream in memory
// through libvorbisenc, at a quality of its variable bit rate, with comments
// of our own. The same samples, settings and serial number always give the
// same bytes. Used by the tune exporter (tools/tune_export) and by the tests
// that make small recordings; any one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fc {

struct VorbisEncoding {
  int rate = 48000;
  int channels = 2;
  // libvorbisenc's quality, -0.1 (smallest) to 1.0 (best).
  float quality = 0.3f;
  // The Ogg stream's serial number, fixed so that the output is too.
  int serial = 1;
  // TAG=value comments, in this order.
  std::vector<std::pair<std::string, std::string>> comments;
};

// `frames` frames of `how.channels` interleaved samples (clipped to -1..1).
// False when libvorbisenc takes no such rate, channel count or quality.
bool EncodeVorbis(const float* interleaved, size_t frames, const VorbisEncoding& how, std::vector<uint8_t>& out);

}  // namespace fc
