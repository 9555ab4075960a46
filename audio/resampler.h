// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Band-limited reading of a sound at any speed: windowed-sinc filters in
// tables of fractional positions, used by the mixer to turn a voice's
// samples into device-rate samples without the mirror images and fold-back
// that straight-line interpolation leaves above a 22 kHz sound's top.
//
// Threads: each filter is built once, on the game thread, when the first
// voice needs it (the game's own speeds need only the first, 33 KB; all
// seven take 819 KB); the audio thread's render only reads built ones, and
// nothing changes or frees them.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/ranked_mutex.h"

namespace fc {

// One filter for speeds up to `maxStep` source frames per device frame: for
// each of kPhases + 1 fractional read positions, a row of `taps` weights
// for the source frames from half - 1 before the read position to half
// after it. Rows sum to 1, so a steady level comes through unchanged.
struct SincKernel {
  static constexpr int kPhaseBits = 8;
  static constexpr int kPhases = 1 << kPhaseBits;
  static constexpr int kMaxTaps = 256;

  double maxStep = 1.0;
  int taps = 0;  // a multiple of 8
  int half = 0;
  std::vector<float> rows;  // (kPhases + 1) rows of `taps`

  // The sample (in 16-bit units) at `pos` (source frames, 32.32 fixed
  // point) of a sound of `frames` frames. Frames before the start read as
  // silence unless the sound has already come round its loop once
  // (`wrapStart`); frames past the end read as silence unless it loops
  // (`wrapEnd`), so a loop's seam is filtered like the rest of it.
  float At(const int16_t* data, uint32_t frames, uint64_t pos, bool wrapEnd, bool wrapStart) const;
};

class Resampler {
 public:
  // Made on first use (the mixer asks for it when it is constructed) and
  // kept to the end of the process.
  static const Resampler& Shared();

  // The filter for a voice that reads `step` source frames per device
  // frame. Slower than the device, the filter cuts at 0.45 of the rate the
  // sound is played at; faster, at 0.45 of the device's rate, for the
  // fastest speed of the filter's band, so nothing folds back. Speeds past
  // the last band share its filter. Game side: builds the filter when it
  // is not there yet.
  const SincKernel& Prepare(double step) const;
  // Audio side: the filter Prepare gave for `step`; should it not have
  // been asked for, the widest one built below it.
  const SincKernel& KernelFor(double step) const;

  // Bytes of filter tables built.
  size_t TableBytes() const;

 private:
  static constexpr int kBands = 7;
  Resampler();
  int BandFor(double step) const;

  mutable RankedMutex building_{LockRank::ResamplerBuild, "resampler kernel build"};
  mutable std::array<std::atomic<const SincKernel*>, kBands> kernels_{};
};

// Always inlined, so that the mixer's AVX2 loop compiles it eight wide.
__attribute__((always_inline)) inline float SincKernel::At(const int16_t* data, uint32_t frames, uint64_t pos, bool wrapEnd,
                            bool wrapStart) const {
  constexpr int kFracBits = 32 - kPhaseBits;
  const uint32_t frac = static_cast<uint32_t>(pos);
  const uint32_t phase = frac >> kFracBits;
  const float between = static_cast<float>(frac & ((1u << kFracBits) - 1)) * (1.0f / (1u << kFracBits));
  const int64_t first = static_cast<int64_t>(pos >> 32) - (half - 1);

  const int16_t* src;
  int16_t edge[kMaxTaps];
  if (first >= 0 && first + taps <= frames) {
    src = data + first;
  } else {
    const int64_t n = frames;
    for (int k = 0; k < taps; ++k) {
      const int64_t i = first + k;
      if (i >= 0 && i < n) edge[k] = data[i];
      else if (i < 0) edge[k] = wrapStart ? data[(i % n + n) % n] : 0;
      else edge[k] = wrapEnd ? data[i % n] : 0;
    }
    src = edge;
  }

  // Two neighbouring rows, blended by where the position falls between
  // them; eight running sums each so that the compiler can keep them in
  // vector registers.
  const float* r0 = rows.data() + static_cast<size_t>(phase) * static_cast<size_t>(taps);
  const float* r1 = r0 + taps;
  float a[8] = {};
  float b[8] = {};
  for (int k = 0; k < taps; k += 8) {
    for (int j = 0; j < 8; ++j) {
      const float x = static_cast<float>(src[k + j]);
      a[j] += r0[k + j] * x;
      b[j] += r1[k + j] * x;
    }
  }
  float sa = 0.0f, sb = 0.0f;
  for (int j = 0; j < 8; ++j) {
    sa += a[j];
    sb += b[j];
  }
  return sa + (sb - sa) * between;
}

}  // namespace fc
