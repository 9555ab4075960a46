// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The world buffer: an image as large as the level world (1280 x 610 during
// play) holding the level background with the objects drawn over it, plus
// the background image objects copy back over what they drew. The frame
// loop copies the camera's view of it into the back buffer. Its owner
// releases both images (the buffer's own and the background) when done.
// Game thread only.
#pragma once

#include <cstdint>

#include "gfx/image_store.h"

namespace fc {

class Framebuffer {
 public:
  // Its own black image of that size; without one all drawing into it does
  // nothing.
  Framebuffer(uint32_t width, uint32_t height);
  // The image becomes the background, and the buffer a copy of it (the help
  // viewer's world).
  explicit Framebuffer(ImageHandle backgroundImage);

  // Makes the image the background and copies it to the buffer's top-left;
  // false, with nothing copied, when it is wider or taller than the buffer.
  // The view origin goes back to the first pixel; the background's view
  // origin waits for SetViewOrigin (the owner marks the camera moved).
  bool SetBackground(ImageHandle backgroundImage);
  // Both view origins from the camera (gfx/scene_view.h).
  void SetViewOrigin();

  ImageHandle image = -1;
  ImageHandle background = 0;
  uint16_t* pixels = nullptr;
  uint16_t* backgroundPixels = nullptr;
  uint16_t* viewOrigin = nullptr;
  uint16_t* backgroundViewOrigin = nullptr;
  uint32_t width = 0, height = 0;
  uint32_t backgroundWidth = 0, backgroundHeight = 0;
  uint32_t pitch = 0, backgroundPitch = 0;  // bytes

 private:
  void CreateOwnImage(uint32_t width, uint32_t height);
};

// The frame loop's view copy: the camera's view of the world (width x
// height pixels from cameraX, cameraY) to the top left of the screen image.
// Of each row only the columns written in the world since the last copy,
// or written over in the screen, are copied; everything when the world,
// the camera or the view size changed. Game thread.
void CopyWorldView(const Framebuffer& world, ImageHandle screen, uint32_t cameraX, uint32_t cameraY,
                   uint32_t width, uint32_t height);

}  // namespace fc
