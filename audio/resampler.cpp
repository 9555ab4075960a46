// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/resampler.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

// 32 taps with a Kaiser window (beta 9) and the cut at 0.45 of the lower
// rate: flat to within 0.4 dB up to 0.40 of the sound's rate, and more than
// 90 dB down from 0.55 on, so the images of a 22.05 kHz sound start below
// -90 dB at 12.1 kHz. Sixteen taps cannot get past about 50 dB there.
constexpr int kBaseTaps = 32;
constexpr double kCutoff = 0.45;
constexpr double kBeta = 9.0;

// Speed bands of the filters for reading faster than the device: each band
// cuts for its fastest speed and widens its filter by the same factor.
// At the game's own speeds (up to multiplier 2) a 22.05 kHz sound is read
// more slowly than the device plays and only the first filter is used; the
// sound layer's top rate reads one at 4.5 frames per device frame, and 8
// leaves room for sounds made at a higher rate.
constexpr double kBandSteps[] = {1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};

double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 60 && term > 1e-17 * sum; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

SincKernel MakeKernel(double maxStep) {
  SincKernel kernel;
  kernel.maxStep = maxStep;
  kernel.taps = std::min(SincKernel::kMaxTaps, static_cast<int>(std::ceil(kBaseTaps * maxStep / 8.0)) * 8);
  kernel.half = kernel.taps / 2;
  const double cutoff = kCutoff / maxStep;  // cycles per source frame
  const double windowNorm = 1.0 / BesselI0(kBeta);
  kernel.rows.resize(static_cast<size_t>(SincKernel::kPhases + 1) * static_cast<size_t>(kernel.taps));
  std::vector<double> row(static_cast<size_t>(kernel.taps));
  for (int p = 0; p <= SincKernel::kPhases; ++p) {
    const double frac = static_cast<double>(p) / SincKernel::kPhases;
    double sum = 0.0;
    for (int k = 0; k < kernel.taps; ++k) {
      // Distance of this tap from the read position, in source frames.
      const double t = k - (kernel.half - 1) - frac;
      const double x = t / kernel.half;
      double h = 0.0;
      if (std::fabs(x) < 1.0) {
        const double a = M_PI * 2.0 * cutoff * t;
        const double sinc = a == 0.0 ? 1.0 : std::sin(a) / a;
        h = sinc * BesselI0(kBeta * std::sqrt(1.0 - x * x)) * windowNorm;
      }
      row[static_cast<size_t>(k)] = h;
      sum += h;
    }
    float* out = kernel.rows.data() + static_cast<size_t>(p) * static_cast<size_t>(kernel.taps);
    for (int k = 0; k < kernel.taps; ++k) out[k] = static_cast<float>(row[static_cast<size_t>(k)] / sum);
  }
  return kernel;
}

}  // namespace

Resampler::Resampler() {
  static_assert(sizeof kBandSteps / sizeof kBandSteps[0] == kBands);
  Prepare(1.0);
}

const Resampler& Resampler::Shared() {
  // Never destroyed: a device left open at exit may still call a render
  // while the statics are torn down.
  static const Resampler* const resampler = new Resampler;
  return *resampler;
}

int Resampler::BandFor(double step) const {
  for (int band = 0; band < kBands; ++band) {
    if (step <= kBandSteps[band]) return band;
  }
  return kBands - 1;
}

const SincKernel& Resampler::Prepare(double step) const {
  const int band = BandFor(step);
  if (const SincKernel* kernel = kernels_[band].load(std::memory_order_acquire)) return *kernel;
  std::lock_guard<RankedMutex> lock(building_);
  if (!kernels_[band].load(std::memory_order_relaxed)) {
    kernels_[band].store(new SincKernel(MakeKernel(kBandSteps[band])), std::memory_order_release);
  }
  return *kernels_[band].load(std::memory_order_relaxed);
}

const SincKernel& Resampler::KernelFor(double step) const {
  for (int band = BandFor(step); band > 0; --band) {
    if (const SincKernel* kernel = kernels_[band].load(std::memory_order_acquire)) return *kernel;
  }
  return *kernels_[0].load(std::memory_order_acquire);
}

size_t Resampler::TableBytes() const {
  size_t bytes = 0;
  for (const auto& kernel : kernels_) {
    if (const SincKernel* k = kernel.load(std::memory_order_acquire)) bytes += k->rows.size() * sizeof(float);
  }
  return bytes;
}

}  // namespace fc
