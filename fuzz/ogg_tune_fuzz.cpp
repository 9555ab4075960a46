// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A tune's recording as an Ogg Vorbis block, as a build without a
// synthesiser gets it (on the web, over the network): it is either refused
// or plays back, every round, with finite samples.
#include <cmath>
#include <string>
#include <vector>

#include "audio/ogg_tune.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::fuzz::WorkFolder();
  // The rate and tune the seeds were written for.
  constexpr int kRate = 8000;
  constexpr uint64_t kTune = 42;
  std::string why;
  auto tune = fc::OggTune::Open(data, size, kRate, kTune, why);
  if (!tune) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  if (tune->LoopFrames() == 0) __builtin_trap();
  std::vector<float> out(2 * 300, 0.0f);
  for (int round = 0; round < 2; ++round) {
    for (uint64_t at : {uint64_t{0}, tune->HeadFrames(), tune->LoopFrames() - 1, tune->LoopFrames() + 5, uint64_t{0}}) {
      tune->MixInto(out.data(), round, at, 300, 1.0f);
    }
  }
  for (float v : out)
    if (!std::isfinite(v)) __builtin_trap();
  return 0;
}
