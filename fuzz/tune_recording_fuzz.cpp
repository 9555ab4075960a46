// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A tune's recording as it lies in the cache folder, where anything may
// have been left: it is either refused or plays back within its frames.
#include <vector>

#include "audio/tune_recording.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fc::fuzz::WorkFolder() + "/";
  constexpr uint64_t kTune = 42;
  fc::fuzz::WriteFile(folder + fc::TuneRecording::FileName(kTune), data, size);
  // The identity the seeds were written with, with any soundfont.
  const fc::TuneRecording::Maker maker{"fuzz synth", 8000, ""};
  auto rec = fc::TuneRecording::Open(folder, maker, kTune);
  if (!rec) return 0;
  // The checksum reads every frame; the frames are mixed whether it holds
  // or not, so that a mutated one still reaches the reads below.
  rec->Check();
  if (rec->LoopFrames() == 0) __builtin_trap();
  std::vector<float> out(2 * 300, 0.0f);
  for (int round = 0; round < 2; ++round) {
    for (uint64_t at : {uint64_t{0}, rec->HeadFrames(), rec->LoopFrames() - 1, rec->LoopFrames() + 5}) {
      rec->MixInto(out.data(), round, at, 300, 1.0f);
    }
  }
  for (float v : out)
    if (!(v >= -8.0f && v <= 8.0f)) __builtin_trap();
  return 0;
}
