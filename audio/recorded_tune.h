// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the music worker plays a tune from instead of the synthesiser: the
// tune's first round up to where it sounds as every later round does (the
// head), then one later round whole (the loop). Made on the worker as a
// file (audio/tune_recording.h) or carried as an Ogg Vorbis data block
// (audio/ogg_tune.h); read on the worker only.
#pragma once

#include <cstdint>

namespace fc {

class RecordedTune {
 public:
  virtual ~RecordedTune() = default;

  // Frames held so far of the first round (0) or of later rounds (any
  // other).
  virtual uint64_t Held(int round) const = 0;
  // Adds `gain` times `frames` frames of round `round` from frame `at` of
  // that round to `stereo`; frames not held add nothing. Past its head, the
  // first round goes on as the loop does at the same place.
  virtual void MixInto(float* stereo, int round, uint64_t at, int frames, float gain) = 0;
  // Whether all of it is there (false while a recording is being made).
  virtual bool Finished() const = 0;
};

}  // namespace fc
