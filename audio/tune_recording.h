// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A tune as the synthesiser played it from silence, kept in a file so that
// later runs play it back instead of synthesising it (a few hundredths of
// the work, and no soundfont in memory). A recording holds the tune's first
// time round up to where it sounds as every later time round does (the
// head: a later round begins with the dying notes and the room of the one
// before), then one later time round whole (the loop); 16-bit stereo at the
// rate it was made for.
//
// The file: a header naming what made the sound (the synthesiser's
// identity, the soundfont, the rate, the tune's fingerprint) with a
// checksum of the frames, then the frames. A file that does not match in
// every point, whose size is not what its header says, or whose frames do
// not give its checksum, is not used (and is made again).
//
// While it is made, the frames go to a nameless file: the first round
// whole, then the loop as far as it has got; Finish writes the finished
// file beside the others and moves it into place whole. Made and read on
// one thread (the music worker).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/recorded_tune.h"

namespace fc {

struct MidiTune;

// Every timed event of the tune, its division and length: two tunes with
// the same fingerprint play the same.
uint64_t TuneFingerprint(const MidiTune& tune);

class TuneRecording final : public RecordedTune {
 public:
  // What a recording must match to be played: the synthesiser that made
  // it (its version and settings), the rate, and the soundfont it played;
  // an empty soundfont (none is found) matches a recording made with any.
  struct Maker {
    std::string identity;
    int rate = 0;
    std::string soundfont;
  };

  ~TuneRecording() override;
  TuneRecording(const TuneRecording&) = delete;
  TuneRecording& operator=(const TuneRecording&) = delete;

  // The finished recording of the tune with `fingerprint` in `folder`
  // (ending in '/'); null when there is none whose header matches. Reads
  // the header only: Check reads the frames.
  static std::shared_ptr<TuneRecording> Open(const std::string& folder, const Maker& maker, uint64_t fingerprint);
  // A new recording to be made; null when the folder takes no file.
  static std::shared_ptr<TuneRecording> Begin(const std::string& folder, const Maker& maker, uint64_t fingerprint);
  // The file name of a tune's recording in its folder.
  static std::string FileName(uint64_t fingerprint);

  // ---- making (a recording from Begin) ----
  // Appends frames (stereo floats, clipped to the 16-bit range) to the
  // round being recorded. False when the file takes no more; the whole
  // frames it took are held.
  bool Append(const float* stereo, int frames);
  // What is appended from now on is the loop.
  void EndFirstRound();
  bool InLoop() const { return firstRoundFrames_ != kUnknown; }
  // Ends the loop here, finds where the first round comes to sound as the
  // loop does (within its first `longestHead` frames: the rounds of a tune
  // that sets up its channels only at its start differ only while the
  // round before dies away), and writes the finished file. The recording
  // plays on from what it holds either way. False when the file could not
  // be written.
  bool Finish(uint64_t longestHead = ~uint64_t{0});
  bool Finished() const override { return finished_; }

  // ---- playing ----
  // Whether the frames of an opened recording give the checksum of its
  // header (read once, then remembered; a 12 MB recording is read whole).
  // A recording that fails is not to be played: its frames may be noise.
  // One made by Begin passes once finished.
  bool Check();
  bool Checked() const { return checked_ != CheckState::Unknown; }

  uint64_t Held(int round) const override;
  void MixInto(float* stereo, int round, uint64_t at, int frames, float gain) override;

  // Frames of the head (known once finished) and of the loop.
  uint64_t HeadFrames() const { return headFrames_; }
  uint64_t LoopFrames() const { return loopFrames_; }

  // The longest time round a recording is made of, in seconds.
  static constexpr int kMaxRoundSeconds = 600;

 private:
  static constexpr uint64_t kUnknown = ~uint64_t{0};
  TuneRecording(int fd, uint64_t dataOffset);

  // Frames [at, at + frames) of the file's frames into buffer_.
  const int16_t* Frames(uint64_t at, int frames);
  bool ReadFrames(uint64_t at, uint64_t frames, int16_t* out) const;

  // Frames read at a time by Check.
  static constexpr int kCheckFrames = 65536;
  enum class CheckState { Unknown, Good, Bad };

  int fd_ = -1;
  uint64_t dataOffset_ = 0;  // bytes before the first frame
  uint64_t sum_ = 0;         // the frames' checksum, from the header
  CheckState checked_ = CheckState::Unknown;
  std::string folder_;
  Maker maker_;
  uint64_t fingerprint_ = 0;

  // Where the rounds lie among the file's frames: round 0 frame i is frame
  // i while i < headFrames_, any later round's frame i is loopStart_ + i.
  uint64_t headFrames_ = 0;
  uint64_t loopStart_ = 0;
  uint64_t loopFrames_ = 0;
  uint64_t firstRoundFrames_ = kUnknown;  // while making
  uint64_t written_ = 0;                  // frames in the file, while making
  bool making_ = false;
  bool finished_ = false;

  // Frames read ahead.
  std::vector<int16_t> buffer_;
  uint64_t bufferAt_ = 0;
  uint64_t bufferFrames_ = 0;
  std::vector<int16_t> converted_;
};

}  // namespace fc
