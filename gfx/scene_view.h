// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the image objects read of the game's camera: the world position of
// the view's top-left corner, the view's size (640 x 386 during play,
// 640 x 480 on full screens) and the world buffer they draw into. The game
// flow owns and writes these; image objects only read them. Game thread.
#pragma once

#include <cstdint>

#include "core/frame_size.h"

namespace fc {

class Framebuffer;

struct SceneView {
  uint32_t CameraX = 0;
  uint32_t CameraY = 0;
  uint32_t ViewWidth = kFrameWidth;
  uint32_t ViewHeight = kFrameHeight;
  // The world buffer objects in world mode draw into and restore from; the
  // help viewer puts its own in place of the level's for a while.
  Framebuffer* World = nullptr;
};

}  // namespace fc
