// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/image_obj.h"

#include <algorithm>

#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_decoders.h"

namespace fc {

APImageObj::APImageObj(const ImageObjOptions& options) {
  capacity = options.capacity;
  strips.reset(new ImageStrip[std::max<uint32_t>(options.capacity, 1)]);
  stripCount = 1;
  ImageHandle loaded = options.imageName ? DOB_ImageLoad(options.imageName) : -1;
  FillStrip(strips[0], options.frameCount, loaded);
  strips[0].key = ColorToRgb565(options.key);
  strips[0].transparent = options.transparent;
  SelectFrame(0, 0);
  InitFields();
  if (options.transparent) DOB_ImageSetColorKey(loaded, options.key);
}

APImageObj::APImageObj(uint32_t capacity_, uint32_t frameCount, ImageHandle image_) {
  capacity = capacity_;
  strips.reset(new ImageStrip[std::max<uint32_t>(capacity_, 1)]);
  stripCount = 1;
  FillStrip(strips[0], frameCount, image_);
  // An invalid handle gives -1, hence the test for exactly 1. Without a key the strip's key
  // becomes 0xFFFF, which Draw ignores while transparent is 0.
  strips[0].transparent = DOB_ImageHasColorKey(image_) == 1 ? 1 : 0;
  strips[0].key = uint16_t(DOB_ImageGetColorKey(image_));
  SelectFrame(0, 0);
  InitFields();
}

APImageObj::~APImageObj() {
  for (uint32_t i = 0; i < stripCount; ++i) {
    if (!strips[i].owned) continue;
    DOB_ImageUnlock(strips[i].image);
    DOB_ImageRelease(strips[i].image);
  }
}

int APImageObj::Update(int, int) { return 1; }

bool APImageObj::Reset() { return true; }

void APImageObj::InitFields() {
  target = nullptr;
  targetPitch = targetPitchPixels = 0;
  skipX = skipY = 0;
  x = y = 0;
  spare = 0;
  destX = destY = 0;
  lastTick = tickInterval = 0;
  active = 1;
  worldMode = 1;
}

void APImageObj::FillStrip(ImageStrip& s, uint32_t frameCount, ImageHandle stripImage) {
  s = ImageStrip{};
  s.image = stripImage;
  s.owned = 1;
  s.pitch = uint32_t(DOB_ImageGetPitch(stripImage));
  s.frameCount = frameCount;
  // An image that failed to load keeps its invalid handle and these nonsense
  // sizes; drawing it finds no image and draws nothing.
  const uint32_t width = uint32_t(DOB_ImageGetWidth(stripImage));
  // A width of 320 with 8 frames gives 40 each. A frame count of 0 gives width 0 instead of a
  // division by zero, and SelectFrame then refuses the strip.
  s.frameWidth = frameCount ? width / frameCount : 0;
  s.frameHeight = uint32_t(DOB_ImageGetHeight(stripImage));
  s.drawnMark = 0;
}

bool APImageObj::LoadStrip(uint32_t frameCount, COLORREF keyColour, const char* imageName,
                           uint8_t transparent_) {
  // Checked before loading, so a full object does not load an image that no strip would release. A
  // failed load still takes a slot and returns true, which keeps the numbers of later strips.
  if (stripCount >= capacity) return false;
  ImageHandle loaded = imageName ? DOB_ImageLoad(imageName) : -1;
  ImageStrip& s = strips[stripCount];
  FillStrip(s, frameCount, loaded);
  s.transparent = transparent_;
  s.key = ColorToRgb565(keyColour);
  if (transparent_) DOB_ImageSetColorKey(loaded, keyColour);
  ++stripCount;
  return true;
}

bool APImageObj::AddStrip(uint32_t frameCount, ImageHandle stripImage) {
  // On false the image is not recorded, so the destructor will not release it and it stays with
  // the caller.
  if (stripCount >= capacity) return false;
  ImageStrip& s = strips[stripCount];
  FillStrip(s, frameCount, stripImage);
  s.transparent = DOB_ImageHasColorKey(stripImage) == 1 ? 1 : 0;
  s.key = uint16_t(DOB_ImageGetColorKey(stripImage));
  ++stripCount;
  return true;
}

bool APImageObj::SelectFrame(uint32_t strip_, uint32_t frame_) {
  if (strip_ >= stripCount || frame_ >= strips[strip_].frameCount) return false;
  const ImageStrip& s = strips[strip_];
  image = s.image;
  pitch = s.pitch;
  pitchPixels = s.pitch / 2;
  frameWidth = s.frameWidth;
  frameHeight = s.frameHeight;
  transparent = s.transparent;
  key = s.key;
  strip = strip_;
  frame = frame_;
  // The whole frame counts as visible until ClipToView cuts it, so a frame can be placed in a
  // buffer and drawn without clipping.
  visibleWidth = frameWidth;
  visibleHeight = frameHeight;
  skipX = skipY = 0;
  backgroundAddress = s.backgroundAddress;
  targetAddress = s.targetAddress;
  drawnCopy = s.drawnMark;
  return true;
}

void APImageObj::SetTarget(uint16_t* buffer, uint32_t pitchBytes) {
  target = buffer;
  targetPitch = pitchBytes;
  targetPitchPixels = pitchBytes / 2;
}

bool APImageObj::ClipToView() {
  const SceneView& view = BoundGfx().scene;
  // All unsigned, as the positions are: an object left of the world's
  // origin wraps to a huge x and is simply not visible.
  if (x < view.CameraX) {
    if (x + frameWidth < view.CameraX) return false;
    destX = 0;
    skipX = view.CameraX - x;
    visibleWidth = std::min(frameWidth - skipX, view.ViewWidth);
  } else {
    if (x > view.CameraX + view.ViewWidth) return false;
    destX = x - view.CameraX;
    skipX = 0;
    visibleWidth = std::min(frameWidth, view.ViewWidth - destX);
  }
  if (y < view.CameraY) {
    if (y + frameHeight < view.CameraY) return false;
    destY = 0;
    skipY = view.CameraY - y;
    visibleHeight = std::min(frameHeight - skipY, view.ViewHeight);
  } else {
    if (y > view.CameraY + view.ViewHeight) return false;
    destY = y - view.CameraY;
    skipY = 0;
    visibleHeight = std::min(frameHeight, view.ViewHeight - destY);
  }
  PlaceInTarget();
  return true;
}

void APImageObj::PlaceInTarget() {
  if (!worldMode) {
    PlaceInBuffer();
    return;
  }
  const Framebuffer* world = BoundGfx().scene.World;
  uint16_t* viewOrigin = world ? world->viewOrigin : nullptr;
  uint16_t* backgroundViewOrigin = world ? world->backgroundViewOrigin : nullptr;
  const uint32_t backgroundWidth = world ? world->backgroundWidth : 0;
  targetAddress = PixelAddress(viewOrigin, uint64_t(targetPitchPixels) * destY + destX);
  backgroundAddress = PixelAddress(backgroundViewOrigin, uint64_t(backgroundWidth) * destY + destX);
  if (strip < stripCount) {
    ImageStrip& s = strips[strip];
    s.targetAddress = targetAddress;
    s.backgroundAddress = backgroundAddress;
    s.drawnWidth = visibleWidth;
    s.drawnHeight = visibleHeight;
  }
}

void APImageObj::PlaceInBuffer() {
  targetAddress = PixelAddress(target, uint64_t(targetPitchPixels) * destY + destX);
}

void APImageObj::Draw() {
  pixels = DOB_ImageLock(image);
  // Frame 3 of width 40 starts 120 pixels into the first row.
  frameAddress = PixelAddress(pixels, uint64_t(frame) * frameWidth);
  // A width of 23 becomes 22 here, while the strip's drawnWidth keeps the 23 from its world
  // placement, so a restore covers the drawn columns.
  visibleWidth &= ~1u;
  const uint16_t* source = PixelAddress(frameAddress, uint64_t(pitchPixels) * skipY + skipX);
  if (transparent)
    DOB_BlitRaw(source, pitch, targetAddress, targetPitch, visibleWidth, visibleHeight, key, 0);
  else
    DOB_CopyRaw(source, pitch, targetAddress, targetPitch, visibleWidth, visibleHeight);
  DOB_ImageUnlock(image);
}

uint32_t APImageObj::RestoreDrawn() {
  const Framebuffer* world = BoundGfx().scene.World;
  const uint32_t backgroundPitch = world ? world->backgroundPitch : 0;
  for (uint32_t i = 0; i < stripCount; ++i) {
    ImageStrip& s = strips[i];
    if (!s.drawnMark) continue;
    DOB_CopyRaw(s.backgroundAddress, backgroundPitch, s.targetAddress, targetPitch, s.drawnWidth,
                s.drawnHeight);
    s.drawnMark = 0;
  }
  return stripCount;
}

void APImageObj::MarkDrawn() {
  if (strip < stripCount) strips[strip].drawnMark = 1;
}

int APImageObj::StripHeight(uint32_t strip_) const {
  if (strip_ >= stripCount) return -1;
  return int(strips[strip_].frameHeight);
}

int APImageObj::FindStrip(ImageHandle stripImage) const {
  // The first match wins; searching for -1 finds the first strip whose load failed with that
  // handle.
  for (uint32_t i = 0; i < stripCount; ++i)
    if (strips[i].image == stripImage) return int(i);
  return -1;
}

}  // namespace fc
