// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The last stage of the mix: a peak limiter that holds the interleaved
// stereo output below full scale, whatever the voices and the music add up
// to. Below its ceiling it leaves every sample as it is, bit for bit; above,
// it turns both channels down together, at once on the frame that would go
// over (no look-ahead, so the output is not delayed), keeps that gain while
// the loudest frame of the last 12 to 24 ms still needs it, and then glides
// back with a 2 ms time constant. A steady tone above the ceiling (down to
// about 40 Hz) therefore gets one steady gain, not a wobble at its own
// frequency, and a quiet passage after a loud one is back at its own level
// within about 40 ms.
//
// Threads: owned by the mixer and run by its Render on the audio thread;
// never allocates. LimitedFrames may be read from any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace fc {

class OutputLimiter {
 public:
  // 10^(-1/20): -1 dBFS, room for the overshoot between samples that the
  // sound card's reconstruction filter adds to a waveform held at it.
  static constexpr float kCeiling = 0.8912509f;

  explicit OutputLimiter(int deviceRate);

  void Process(float* stereo, int frames);

  // The gain now applied (1 when the limiter rests).
  float Gain() const { return gain_; }
  // Frames turned down since the start.
  uint64_t LimitedFrames() const { return limited_.load(std::memory_order_relaxed); }

 private:
  void ProcessFrames(float* stereo, int frames);

  const int blockFrames_;  // the loudest frame is kept for one to two blocks
  const float releaseKeep_;  // share of the gain's distance to its target kept per frame
  int blockLeft_;
  float blockPeak_ = 0.0f;     // of the block going on
  float lastBlockPeak_ = 0.0f;  // of the one before
  float gain_ = 1.0f;
  std::atomic<uint64_t> limited_{0};
};

}  // namespace fc
