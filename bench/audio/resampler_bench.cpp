// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The resampler's quality and size: a pure tone read through the mixer at
// the game's speeds (and two faster ones, where the wide filters work),
// with the best-fitting sine at the expected pitch taken out again; what
// is left (images, fold-back, filter noise) is reported against the tone,
// in dB, the worst of all cases. Also the bytes of filter tables built.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/mixer.h"
#include "audio/resampler.h"

namespace fc {
namespace {

// What is left of `out` (mono, from frame `skip` on) after the best sine
// and cosine at `hz`, against the tone, in dB.
double ResidualDb(const std::vector<float>& out, int skip, double hz, int rate) {
  double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
  for (size_t i = static_cast<size_t>(skip); i < out.size(); ++i) {
    const double w = 2 * M_PI * hz * static_cast<double>(i) / rate;
    const double s = std::sin(w), c = std::cos(w);
    ss += s * s; cc += c * c; sc += s * c; xs += out[i] * s; xc += out[i] * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
  double tone = 0, rest = 0;
  for (size_t i = static_cast<size_t>(skip); i < out.size(); ++i) {
    const double w = 2 * M_PI * hz * static_cast<double>(i) / rate;
    const double fit = a * std::sin(w) + b * std::cos(w);
    tone += fit * fit;
    rest += (out[i] - fit) * (out[i] - fit);
  }
  return 10 * std::log10(rest / tone);
}

void BM_ResamplerResidual(benchmark::State& state) {
  struct Case {
    int soundRate;
    double toneHz;
    uint32_t rateHz;  // 0: the sound's own
  };
  const Case cases[] = {
      {22050, 1000, 0}, {22050, 5000, 0},     {22050, 8000, 0},     {22050, 3000, 44000},
      {22050, 440, 11000}, {96000, 8000, 0},  {22050, 2000, 176000},
  };
  constexpr int kDeviceRate = 48000;
  double worst = -400;
  for (auto _ : state) {
    worst = -400;
    for (const Case& c : cases) {
      Mixer mixer(kDeviceRate);
      auto pcm = std::make_shared<PcmBlock>();
      pcm->rate = c.soundRate;
      for (int i = 0; i < c.soundRate; ++i) {
        pcm->samples.push_back(static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * c.toneHz * i / c.soundRate))));
      }
      const int v = mixer.AttachVoice(pcm);
      mixer.SetGain(v, 1.0f);
      mixer.SetRate(v, c.rateHz);
      mixer.Play(v, true);
      std::vector<float> stereo(2 * 24000);
      mixer.Render(stereo.data(), 24000);
      std::vector<float> mono(24000);
      for (int i = 0; i < 24000; ++i) mono[static_cast<size_t>(i)] = stereo[2 * static_cast<size_t>(i)];
      const double playRate = c.rateHz ? double(c.rateHz) * c.soundRate / kSoundRate : c.soundRate;
      const double outHz = c.toneHz * playRate / c.soundRate;
      worst = std::max(worst, ResidualDb(mono, 1000, outHz, kDeviceRate));
    }
  }
  state.counters["worst_residual_db"] = worst;
  state.counters["table_kb"] = Resampler::Shared().TableBytes() / 1024.0;
}
BENCHMARK(BM_ResamplerResidual)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fc
