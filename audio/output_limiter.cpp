// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/output_limiter.h"

#include <algorithm>
#include <cmath>

#include "audio/stereo_frames.h"

namespace fc {

namespace {
constexpr double kBlockMs = 12.0;
constexpr double kReleaseMs = 2.0;
// Closer than this to its target the gain is the target: at rest exactly 1,
// so that the samples pass untouched again. A float glide stalls a few
// dozen steps of its last digit short of 1 (at 192 kHz about 1.2e-5); the
// jump from 1 - 1e-4 to 1 is 80 dB below the signal.
constexpr float kSettled = 1e-4f;
}  // namespace

OutputLimiter::OutputLimiter(int deviceRate)
    : blockFrames_(std::max(1, static_cast<int>(deviceRate * kBlockMs / 1000.0))),
      releaseKeep_(static_cast<float>(std::exp(-1000.0 / (kReleaseMs * std::max(1, deviceRate))))),
      blockLeft_(blockFrames_) {}

void OutputLimiter::Process(float* stereo, int frames) {
  int done = 0;
  while (done < frames) {
    const int n = std::min(frames - done, blockLeft_);
    float* part = FrameAt(stereo, done);
    // Resting and nothing in this stretch over the ceiling: the samples
    // stay as they are, and only the loudest is noted.
    float peak = 0.0f;
    for (int i = 0; i < 2 * n; ++i) peak = std::max(peak, std::fabs(part[i]));
    if (gain_ == 1.0f && peak <= kCeiling) blockPeak_ = std::max(blockPeak_, peak);
    else ProcessFrames(part, n);
    done += n;
    blockLeft_ -= n;
    if (blockLeft_ == 0) {
      lastBlockPeak_ = blockPeak_;
      blockPeak_ = 0.0f;
      blockLeft_ = blockFrames_;
    }
  }
}

void OutputLimiter::ProcessFrames(float* stereo, int frames) {
  uint64_t limited = 0;
  for (int i = 0; i < frames; ++i) {
    float* frame = FrameAt(stereo, i);
    float& left = frame[0];
    float& right = frame[1];
    blockPeak_ = std::max(blockPeak_, std::max(std::fabs(left), std::fabs(right)));
    const float held = std::max(blockPeak_, lastBlockPeak_);
    float target = 1.0f;
    if (held > kCeiling) {
      target = kCeiling / held;
      // The quotient may round up, and held x target land a digit over.
      if (held * target > kCeiling) target = std::nextafter(target, 0.0f);
    }
    if (target < gain_) {
      gain_ = target;
    } else if (gain_ < target) {
      gain_ = target - (target - gain_) * releaseKeep_;
      if (target - gain_ < kSettled) gain_ = target;
    }
    if (gain_ < 1.0f) {
      left *= gain_;
      right *= gain_;
      ++limited;
    }
  }
  if (limited) limited_.fetch_add(limited, std::memory_order_relaxed);
}

}  // namespace fc
