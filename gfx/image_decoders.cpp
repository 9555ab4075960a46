// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/image_decoders.h"

#include <cctype>
#include <memory>

#include "core/engine.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_preload.h"
#include "res/streams.h"

namespace fc {

bool HasExtension(const std::string& name, const std::string& extension) {
  // Requires the dot and at least one character before it: for "bmp", "a.bmp" passes with 5
  // characters and ".bmp" does not.
  if (name.size() < extension.size() + 2) return false;
  const size_t dot = name.size() - extension.size() - 1;
  if (name[dot] != '.') return false;
  for (size_t i = 0; i < extension.size(); ++i) {
    // Without the cast, a character above 127 could reach tolower as a negative value, which is
    // undefined.
    if (std::tolower(static_cast<unsigned char>(name[dot + 1 + i])) !=
        std::tolower(static_cast<unsigned char>(extension[i])))
      return false;
  }
  return true;
}

ImageHandle DOB_ImageLoadPicture(const uint8_t* bytes, int count) {
  if (!EngineRunning()) return 0;
  if (!bytes || count <= 0) return -1;
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  std::unique_ptr<DisplaySurface> surface;
  if (BoundGfx().display.CreateSurfaceFromPicture(surface, bytes, size_t(count)) != kDisplayOk) return -1;
  return ImageStoreAdd(std::move(surface));
}

ImageHandle DOB_ImageLoadPictureKeyed(const uint8_t* bytes, int count) {
  ImageHandle image = DOB_ImageLoadPicture(bytes, count);
  if (image <= 0) return image;
  // An image that cannot take its key is released here, as the caller gets no handle to release it
  // by.
  if (DOB_ImageSetColorKey(image, kKeyMagenta) != 1) {
    DOB_ImageRelease(image);
    return -1;
  }
  return image;
}

ImageHandle DOB_ImageLoad(const std::string& name) {
  if (!EngineRunning()) return 0;
  if (HasExtension(name, "bmp")) {
    std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
    std::unique_ptr<DisplaySurface> surface;
    if (BoundGfx().display.CreateSurfaceFromBitmap(surface, name) != kDisplayOk) return -1;
    return ImageStoreAdd(std::move(surface));
  }
  const bool keyed = HasExtension(name, "gif") || HasExtension(name, "tga");
  if (std::unique_ptr<DisplaySurface> ready = TakePreloadedImage(name)) {
    ImageHandle image;
    {
      std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
      image = ImageStoreAdd(std::move(ready));
    }
    if (image > 0 && keyed && DOB_ImageSetColorKey(image, kKeyMagenta) != 1) {
      DOB_ImageRelease(image);
      return -1;
    }
    return image;
  }
  int size = 0;
  std::unique_ptr<uint8_t[]> bytes(DOB_DataLoad(name, &size));
  if (!bytes || size <= 0) return -1;
  return keyed ? DOB_ImageLoadPictureKeyed(bytes.get(), size) : DOB_ImageLoadPicture(bytes.get(), size);
}

}  // namespace fc
