// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/image_preload.h"

#include "core/decode_ahead.h"
#include "gfx/display.h"
#include "platform/thread_priority.h"
#include "res/data_blocks.h"

namespace fc {

namespace {

// The blocks are read in place (any thread may), and the decode takes no
// display lock. The worker gives way to the game's own threads: it works
// ahead, while the player is busy elsewhere.
std::unique_ptr<DisplaySurface> DecodeBlock(const std::string& name) {
  LowerThisThreadPriority();
  DataBlockView block;
  std::unique_ptr<DisplaySurface> surface;
  if (FindDataBlock(ToResourceName(name), block)) CDisplay::DecodeSurfaceUnlocked(surface, block.data, block.size);
  return surface;
}

DecodeAhead<std::unique_ptr<DisplaySurface>>& Preloader() {
  static DecodeAhead<std::unique_ptr<DisplaySurface>> preloader(DecodeBlock);
  return preloader;
}

}  // namespace

void PreloadImages(const std::vector<std::string>& names) { Preloader().Ask(names); }

std::unique_ptr<DisplaySurface> TakePreloadedImage(const std::string& name) { return Preloader().Take(name); }

void WaitForImagePreload() { Preloader().WaitIdle(); }

void StopImagePreload() { Preloader().Stop(); }

}  // namespace fc
