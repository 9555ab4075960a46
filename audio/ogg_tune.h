// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A tune's recording carried as an Ogg Vorbis data block, for a build with
// no synthesiser (the web page): the head and the loop of a TuneRecording,
// one after the other in one stereo stream, with their lengths in frames in
// the stream's comments, so that the rounds and the beats fall on the same
// frames as the recording's. Decoded a piece at a time as it plays, on the
// music worker (never in the audio callback), seeking where a round begins.
//
// The block is named for the tune's MIDI block ("data\music\start.mid" has
// "tunes\start.ogg") and written by the tune exporter (tools/tune_export).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/recorded_tune.h"

namespace fc {

class VorbisFile;

class OggTune final : public RecordedTune {
 public:
  // The comments that place the rounds, and the tune they were made from
  // (TuneFingerprint, 16 hexadecimal digits).
  static constexpr const char* kHeadTag = "FLITCATCH_HEAD_FRAMES";
  static constexpr const char* kLoopTag = "FLITCATCH_LOOP_FRAMES";
  static constexpr const char* kTuneTag = "FLITCATCH_TUNE";

  // The block's tune, when it holds a stereo recording at `rate` of the
  // tune with `fingerprint`, all of whose frames are there; else null, with
  // what is wrong in `why`. The block must outlive the tune.
  static std::shared_ptr<OggTune> Open(const uint8_t* data, size_t size, int rate, uint64_t fingerprint,
                                       std::string& why);
  ~OggTune() override;
  OggTune(const OggTune&) = delete;
  OggTune& operator=(const OggTune&) = delete;

  uint64_t Held(int round) const override { return round == 0 ? headFrames_ : loopFrames_; }
  void MixInto(float* stereo, int round, uint64_t at, int frames, float gain) override;
  bool Finished() const override { return true; }

  uint64_t HeadFrames() const { return headFrames_; }
  uint64_t LoopFrames() const { return loopFrames_; }

 private:
  OggTune();

  // Two stretches decoded ahead: a tune started again on its own beat
  // plays on from its start while its last round dies away, and each of
  // the two reads from its own.
  struct Piece {
    std::vector<float> frames;  // interleaved stereo
    uint64_t at = 0;
    uint64_t count = 0;
    uint64_t used = 0;  // when it was last read, by the reads so far
  };

  // Frames [at, at + frames) of the stream, interleaved; null when they
  // cannot be had.
  const float* Frames(uint64_t at, int frames);
  bool Decode(Piece& piece, uint64_t at, uint64_t frames);

  std::unique_ptr<VorbisFile> file_;
  uint64_t headFrames_ = 0;
  uint64_t loopFrames_ = 0;
  int64_t decoderAt_ = -1;  // the frame the decoder reads next

  std::array<Piece, 2> pieces_;
  uint64_t reads_ = 0;
};

// The resource name of the recording of the tune loaded as `tuneName`:
// "tunes\" and its file name with ".ogg" for its extension.
std::string OggTuneBlockName(const std::string& tuneName);

}  // namespace fc
