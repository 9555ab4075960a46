// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/framebuffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "gfx/gfx_parts.h"
#include "gfx/image_obj.h"
#include "gfx/scene_view.h"

namespace fc {

Framebuffer::Framebuffer(uint32_t width_, uint32_t height_) { CreateOwnImage(width_, height_); }

Framebuffer::Framebuffer(ImageHandle backgroundImage) {
  const int w = DOB_ImageGetWidth(backgroundImage), h = DOB_ImageGetHeight(backgroundImage);
  if (w > 0 && h > 0) CreateOwnImage(uint32_t(w), uint32_t(h));
  SetBackground(backgroundImage);
}

void Framebuffer::CreateOwnImage(uint32_t width_, uint32_t height_) {
  image = DOB_ImageCreate(int(width_), int(height_));
  // On failure the pixel pointer stays null and the size 0, which CopyWorldView and the size test
  // in SetBackground rely on.
  if (image <= 0) return;
  pixels = DOB_ImageLock(image);
  if (DisplaySurface* surface = ImageSurface(image)) surface->TrackWrites();
  viewOrigin = pixels;
  width = width_;
  height = height_;
  pitch = width_ * 2;
}

bool Framebuffer::SetBackground(ImageHandle backgroundImage) {
  background = backgroundImage;
  backgroundWidth = uint32_t(DOB_ImageGetWidth(backgroundImage));
  backgroundHeight = uint32_t(DOB_ImageGetHeight(backgroundImage));
  // The sizes are unsigned, so a negative one such as -1 has become 4294967295 and is refused here
  // as too large.
  if (backgroundWidth > width || backgroundHeight > height) return false;
  backgroundPitch = backgroundWidth * 2;
  backgroundPixels = DOB_ImageLock(backgroundImage);
  DOB_CopyRaw(backgroundPixels, backgroundPitch, pixels, pitch, backgroundWidth, backgroundHeight);
  DOB_ImageUnlock(backgroundImage);
  viewOrigin = pixels;
  return true;
}

void Framebuffer::SetViewOrigin() {
  const SceneView& view = BoundGfx().scene;
  viewOrigin = PixelAddress(pixels, uint64_t(width) * view.CameraY + view.CameraX);
  backgroundViewOrigin = PixelAddress(backgroundPixels, uint64_t(backgroundWidth) * view.CameraY + view.CameraX);
}

namespace {
// What the last view copy took, so the next one can leave alone what did
// not change. Game thread only.
struct LastViewCopy {
  // The surfaces are only compared by address, never read through. Null at first, they make the
  // first copy a whole one.
  const DisplaySurface* world = nullptr;
  const DisplaySurface* screen = nullptr;
  uint32_t cameraX = 0, cameraY = 0, width = 0, height = 0;
  uint64_t copiedAt = 0;  // PixelWriteCount after the copy
};
LastViewCopy g_lastView;
}  // namespace

void CopyWorldView(const Framebuffer& world, ImageHandle screen, uint32_t cameraX, uint32_t cameraY,
                   uint32_t width, uint32_t height) {
  DisplaySurface* from = ImageSurface(world.image);
  DisplaySurface* to = ImageSurface(screen);
  if (!from || !to || !world.pixels) return;
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  const uint32_t worldW = uint32_t(from->Width()), worldH = uint32_t(from->Height());
  const uint32_t screenW = uint32_t(to->Width()), screenH = uint32_t(to->Height());
  if (cameraX >= worldW || cameraY >= worldH) return;
  width = std::min({width, worldW - cameraX, screenW});
  height = std::min({height, worldH - cameraY, screenH});
  LastViewCopy& last = g_lastView;
  const bool whole = last.world != from || last.screen != to || last.cameraX != cameraX ||
                     last.cameraY != cameraY || last.width != width || last.height != height;
  const uint64_t since = last.copiedAt;
  const uint16_t* source = from->Pixels() + size_t(cameraY) * worldW + cameraX;
  uint16_t* dest = to->Pixels();
  const int block = to->ColumnBlock(), worldBlock = from->ColumnBlock();
  // A frame that wrote nothing anywhere (most of them on a still screen)
  // copies nothing.
  if (whole || from->WrittenSince(since) || to->WrittenSince(since)) {
    for (uint32_t row = 0; row < height; ++row) {
      uint16_t* toRow = dest + size_t(row) * screenW;
      const uint16_t* fromRow = source + size_t(row) * worldW;
      uint64_t copied = 0;
      auto copy = [&](int left, int right) {
        left = std::max(left, 0);
        right = std::min(right, int(width));
        if (left >= right) return;
        std::memcpy(toRow + left, fromRow + left, size_t(right - left) * 2);
        copied |= BlocksCovering(left, right, block);
      };
      if (whole) {
        copy(0, int(width));
      } else {
        // The runs written in the world's row (moved into the view), and
        // those written over in the screen's since the last copy; where
        // they overlap the same pixels go twice.
        if (from->RowWrittenSince(int(cameraY + row), since))
          ForEachBlockRun(from->BlocksWrittenSince(int(cameraY + row), since), worldBlock, int(worldW),
                          [&](int left, int right) { copy(left - int(cameraX), right - int(cameraX)); });
        if (to->RowWrittenSince(int(row), since))
          ForEachBlockRun(to->BlocksWrittenSince(int(row), since), block, int(width), copy);
      }
      to->MarkBlocksWritten(int(row), copied);
    }
  }
  const uint64_t copiedAt = PixelWriteCount();
  from->NoteRead(copiedAt);
  to->NoteRead(copiedAt);
  last = LastViewCopy{from, to, cameraX, cameraY, width, height, copiedAt};
}

}  // namespace fc
