// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The output limiter on its own: untouched below the ceiling, never over it,
// one steady gain on a steady tone, and quickly back at rest afterwards.
#include "audio/output_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace fc {
namespace {

constexpr int kRate = 48000;

// A stereo sine, the right channel at `right` times the left.
std::vector<float> Tone(int frames, double hz, double amplitude, double right = 1.0) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double s = amplitude * std::sin(2 * M_PI * hz * i / kRate);
    out[2 * i] = static_cast<float>(s);
    out[2 * i + 1] = static_cast<float>(s * right);
  }
  return out;
}

void Limit(OutputLimiter& limiter, std::vector<float>& stereo, int chunk) {
  const int frames = static_cast<int>(stereo.size() / 2);
  for (int done = 0; done < frames; done += chunk) {
    limiter.Process(stereo.data() + 2 * done, std::min(chunk, frames - done));
  }
}

float Peak(const std::vector<float>& stereo, size_t fromFrame = 0, size_t toFrame = SIZE_MAX) {
  float peak = 0;
  for (size_t i = 2 * fromFrame; i < std::min(stereo.size(), 2 * toFrame); ++i) peak = std::max(peak, std::fabs(stereo[i]));
  return peak;
}

TEST(OutputLimiterTest, BelowTheCeilingEverySampleStaysAsItIs) {
  struct Case {
    const char* what;
    std::vector<float> input;
  } cases[] = {
      {"a tone just under the ceiling", Tone(20000, 440, OutputLimiter::kCeiling)},
      {"a quiet tone, louder on the right", Tone(20000, 97, 0.2, 4.0)},
      {"silence", std::vector<float>(4000, 0.0f)},
  };
  for (const Case& c : cases) {
    for (int chunk : {1, 333, 2048}) {
      OutputLimiter limiter(kRate);
      std::vector<float> out = c.input;
      Limit(limiter, out, chunk);
      EXPECT_EQ(std::memcmp(out.data(), c.input.data(), out.size() * sizeof(float)), 0) << c.what << ", " << chunk;
      EXPECT_EQ(limiter.LimitedFrames(), 0u) << c.what;
    }
  }
}

TEST(OutputLimiterTest, NothingGoesOverTheCeilingAndBothChannelsTurnDownTogether) {
  struct Case {
    const char* what;
    std::vector<float> input;
  } cases[] = {
      {"a full-scale tone", Tone(24000, 440, 1.0)},
      {"four times full scale", Tone(24000, 1000, 4.0)},
      {"a step from silence to twice full scale", [] {
         std::vector<float> v(24000, 0.0f);
         std::fill(v.begin() + 12000, v.end(), 2.0f);
         return v;
       }()},
      {"over on the right only", Tone(24000, 220, 0.5, 3.0)},
  };
  for (const Case& c : cases) {
    for (int chunk : {1, 480, 2048}) {
      OutputLimiter limiter(kRate);
      std::vector<float> out = c.input;
      Limit(limiter, out, chunk);
      EXPECT_LE(Peak(out), OutputLimiter::kCeiling) << c.what << ", " << chunk;
      EXPECT_GT(limiter.LimitedFrames(), 0u) << c.what;
      for (size_t i = 0; i < out.size(); i += 2) {
        if (c.input[i] != 0.0f) {
          ASSERT_FLOAT_EQ(out[i + 1] / out[i], c.input[i + 1] / c.input[i]) << c.what << ", frame " << i / 2;
        }
      }
    }
  }
}

// A full-scale tone gets one gain for its whole length (no wobble at the
// tone's own rate, which would sound as distortion); once it ends, a quiet
// passage is back at its own level, bit for bit, within 40 ms.
TEST(OutputLimiterTest, ASteadyToneGetsASteadyGainAndAQuietPassageAfterItIsLeftAlone) {
  for (double hz : {45.0, 110.0, 440.0, 3000.0}) {
    SCOPED_TRACE(hz);
    const int loud = kRate / 2;
    std::vector<float> in = Tone(loud, hz, 1.0);
    const std::vector<float> quiet = Tone(kRate / 2, 300, 0.1);
    in.insert(in.end(), quiet.begin(), quiet.end());
    std::vector<float> out = in;
    OutputLimiter limiter(kRate);
    std::vector<float> gains;
    for (size_t f = 0; f < in.size() / 2; f += 240) {
      limiter.Process(out.data() + 2 * f, 240);
      gains.push_back(limiter.Gain());
    }
    // From 50 ms in to the end of the tone the gain does not move by more
    // than the tone's sampled peaks differ (0.001 dB).
    const auto steady = std::minmax_element(gains.begin() + 10, gains.begin() + loud / 240);
    EXPECT_LT(*steady.second - *steady.first, 1e-4f);
    EXPECT_NEAR(*steady.first, OutputLimiter::kCeiling, 1e-4);
    const size_t back = loud + kRate * 40 / 1000;
    EXPECT_EQ(std::memcmp(out.data() + 2 * back, in.data() + 2 * back, (in.size() - 2 * back) * sizeof(float)), 0);
    EXPECT_EQ(limiter.Gain(), 1.0f);
  }
}

}  // namespace
}  // namespace fc
