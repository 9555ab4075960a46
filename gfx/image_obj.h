// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// APImageObj, the base of every object shown in a scene: one or more strips
// (an image holding equal frames side by side), the current frame, a world
// position, clipping against the camera (gfx/scene_view.h), drawing with the
// raw copies of the image store, and putting the world buffer's background
// back over what was drawn. In buffer mode an object draws into any RGB565
// buffer of the store instead and nothing is restored.
//
// Derived objects and their owners place and draw through the public fields
// below, as the frame loop does. Game thread only; nothing is allocated per
// frame.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/colors.h"
#include "gfx/image_store.h"

namespace fc {

struct ImageStrip {
  ImageHandle image = 0;
  uint32_t pitch = 0;          // bytes
  uint8_t transparent = 0;     // drawn with the key, whatever key the image has
  uint16_t key = 0;            // RGB565
  uint32_t frameCount = 0;
  uint32_t frameWidth = 0;     // image width / frame count, remainder dropped
  uint32_t frameHeight = 0;
  uint32_t drawnWidth = 0;     // visible size at the last placement in world mode
  uint32_t drawnHeight = 0;
  uint8_t owned = 0;           // released with the object
  uint16_t* backgroundAddress = nullptr;  // last placed rectangle in the background
  uint16_t* targetAddress = nullptr;      // ... and in the world buffer
  uint8_t drawnMark = 0;       // drawn since its rectangle was last restored
};

// An object whose strip 0 is loaded by name. Most are sprites keyed on
// magenta; opaque pictures (the JPEG screens) set transparent to 0.
struct ImageObjOptions {
  uint32_t capacity = 1;    // strips the object has room for
  uint32_t frameCount = 1;  // frames side by side in strip 0
  COLORREF key = kKeyMagenta;
  const char* imageName = nullptr;
  uint8_t transparent = 1;  // strip 0 drawn with the key
};

class APImageObj {
 public:
  // Strip 0 loaded by name; with transparent set, the image gets the key.
  explicit APImageObj(const ImageObjOptions& options);
  // Strip 0 is an existing image (the object takes it over); transparency
  // and key come from the image.
  APImageObj(uint32_t capacity, uint32_t frameCount, ImageHandle image);
  virtual ~APImageObj();
  // Per-frame update and draw; callers pass 0, 0. The base does nothing.
  virtual int Update(int, int);
  // Back to the start state. The base does nothing.
  virtual bool Reset();

  APImageObj(const APImageObj&) = delete;
  APImageObj& operator=(const APImageObj&) = delete;

  // Append a strip; false when all capacity strips are used.
  bool LoadStrip(uint32_t frameCount, COLORREF key, const char* imageName, uint8_t transparent);
  bool AddStrip(uint32_t frameCount, ImageHandle image);
  // False (nothing changes) for a strip not loaded or a frame beyond its count.
  bool SelectFrame(uint32_t strip, uint32_t frame);
  void SetTarget(uint16_t* buffer, uint32_t pitchBytes);
  // Clips the current frame at (x, y) against the view and computes where it
  // lands; true when any of it is visible (a frame touching the view's edge
  // counts, with a width or height of 0).
  bool ClipToView();
  // The landing address from the current destination, without clipping.
  void PlaceInTarget();
  // target + destination, whatever the mode.
  void PlaceInBuffer();
  // Copies the visible part of the current frame to the target address; the
  // visible width loses its lowest bit first.
  void Draw();
  // Puts the background back under every strip drawn since the last call.
  virtual uint32_t RestoreDrawn();
  // Sets the current strip's drawn mark (world-mode callers after Draw).
  void MarkDrawn();
  int StripHeight(uint32_t strip) const;
  int FindStrip(ImageHandle image) const;

  ImageHandle image = 0;           // current strip's image
  uint16_t* pixels = nullptr;      // its first pixel, refreshed by Draw
  uint32_t pitch = 0;              // bytes
  uint32_t pitchPixels = 0;
  uint32_t frameWidth = 0;
  uint32_t frameHeight = 0;
  uint8_t transparent = 0;
  uint16_t key = 0;                // RGB565
  uint32_t x = 0, y = 0;           // world position of the frame's top-left
  uint32_t spare = 0;              // free for derived objects
  uint32_t destX = 0, destY = 0;   // visible part, relative to the view or buffer
  uint32_t strip = 0;
  uint32_t frame = 0;
  uint16_t* frameAddress = nullptr;
  uint32_t skipX = 0, skipY = 0;   // frame columns and rows cut off left and top
  uint32_t visibleWidth = 0, visibleHeight = 0;
  uint16_t* target = nullptr;      // buffer mode destination
  uint32_t targetPitchPixels = 0;
  uint32_t targetPitch = 0;        // bytes; the world buffer's own in world mode
  uint8_t active = 1;              // free for derived objects
  uint32_t capacity = 0;
  uint32_t stripCount = 0;
  std::unique_ptr<ImageStrip[]> strips;
  uint32_t lastTick = 0;           // ms; derived objects own its meaning
  uint32_t tickInterval = 0;
  uint8_t worldMode = 1;
  uint16_t* backgroundAddress = nullptr;
  uint16_t* targetAddress = nullptr;
  uint8_t drawnCopy = 0;           // current strip's mark when it was selected

 private:
  void InitFields();
  void FillStrip(ImageStrip& s, uint32_t frameCount, ImageHandle stripImage);
};

// Address arithmetic for pixel addresses that may lie anywhere (an invalid
// strip's nonsense sizes, a target never set): the raw copies check where
// an address lands, so computing it must not be the fault. Null stays null.
inline uint16_t* PixelAddress(uint16_t* base, uint64_t pixelOffset) {
  if (!base) return nullptr;
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(pixelOffset * 2));
}

}  // namespace fc
