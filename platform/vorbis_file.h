// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// An Ogg Vorbis data block read in place through vorbisfile: the block is
// served to the library by our own read, seek, close and tell callbacks, and
// the samples come out as signed 16-bit host-order words, interleaved, or
// as floats a channel at a time. The sound loader (audio/ogg_decoder.cpp)
// reads whole sounds on the game thread; the music worker reads the tunes'
// recordings (audio/ogg_tune.h) a piece at a time, seeking where a round
// begins. One thread at a time per file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

  // Decodes up to `frames` frames; `channels` then points at one array of
  // floats per channel, valid until the next call. The frame count (0 at
  // the end, negative for a hole or a damaged page).
  long ReadFloat(float**& channels, int frames);
  // Moves to frame `frame` of the whole block, exactly; false when the
  // block cannot seek there.
  bool Seek(int64_t frame);
  // The frame the next read starts at (-1 when unknown).
  int64_t Tell();
  // The value of the first comment `tag` (as TAG=value, the tag in any
  // case) of the current stream; false when there is none.
  bool Comment(const char* tag, std::string& value);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace fc
