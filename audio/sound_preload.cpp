// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sound_preload.h"

#include "core/decode_ahead.h"
#include "audio/ogg_decoder.h"
#include "audio/sound.h"
#include "platform/thread_priority.h"
#include "res/data_blocks.h"

namespace fc {

namespace {

// The worker gives way to the game's own threads, as the picture one does.
std::shared_ptr<PcmBlock> DecodeBlock(const std::string& name) {
  LowerThisThreadPriority();
  DataBlockView block;
  if (!FindSoundBlock(ToResourceName(name), block)) return nullptr;
  return DecodeOggBlock(block.data, block.size);
}

DecodeAhead<std::shared_ptr<PcmBlock>>& Preloader() {
  static DecodeAhead<std::shared_ptr<PcmBlock>> preloader(DecodeBlock);
  return preloader;
}

}  // namespace

void PreloadSounds(const std::vector<std::string>& names) { Preloader().Ask(names); }

std::shared_ptr<PcmBlock> TakePreloadedSound(const std::string& name) { return Preloader().Take(name); }

void WaitForSoundPreload() { Preloader().WaitIdle(); }

void StopSoundPreload() { Preloader().Stop(); }

}  // namespace fc
