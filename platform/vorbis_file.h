// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// An Ogg Vorbis data block read in place through vorbisfile: the block is
// served to the library by our own read, seek, close and tell callbacks, and
// the samples come out as signed 16-bit host-order words, interleaved. The
// sound loader (audio/ogg_decoder.cpp) decides what to make of them. One
// thread at a time per file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fc {

class VorbisFile {
 public:
  VorbisFile();
  ~VorbisFile();
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;

  // False when vorbisfile cannot open the block (the block is not copied: it
  // must outlive the file).
  bool Open(const uint8_t* data, size_t size);
  // Sample frames of the whole block; 0 or less when unknown.
  int64_t TotalFrames();
  // The rate and channel count of a logical stream (-1: the current one);
  // false when the library has none to give.
  bool StreamInfo(int link, int& rate, int& channels);
  // Decodes up to `bytes` bytes into out; the byte count (0 at the end of
  // the data, negative for a damaged page) and the stream they came from.
  long Read(char* out, int bytes, int& link);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace fc
