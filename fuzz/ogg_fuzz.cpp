// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Ogg Vorbis sound blocks, decoded whole as a sound load does. Refusing the
// data is an expected answer (a FatalError); anything else is a finding.
#include "audio/ogg_decoder.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::fuzz::WorkFolder();
  try {
    std::shared_ptr<fc::PcmBlock> pcm = fc::DecodeOggBlock(data, size);
  } catch (const fc::FatalError&) {
  }
  return 0;
}
