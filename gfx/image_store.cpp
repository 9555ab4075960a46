// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/image_store.h"

#include <algorithm>
#include <vector>

#include "core/engine.h"
#include "core/handle_table.h"
#include "gfx/font_store.h"
#include "gfx/gfx_parts.h"

namespace fc {

namespace {

// One image of the table. All drawing goes through surface, which is set whether or not the entry
// owns it; owned only decides what is freed on release. The pixel address is read once in Enter
// and also feeds the address index, so a surface must keep its pixels in place while it is
// entered.
struct ImageEntry {
  ImageHandle handle = 0;
  std::unique_ptr<DisplaySurface> owned;  // empty for the back buffer
  DisplaySurface* surface = nullptr;
  uint16_t* pixels = nullptr;
};

// Pixel ranges of all images sorted by start address, so that a raw address
// finds its image by binary search: the sprites of every frame come through
// here.
struct AddressRange {
  // The range is half open: end is the first byte after the last pixel, so an image that starts
  // right there is not confused with this one.
  uintptr_t begin;
  uintptr_t end;
  ImageHandle handle;
};

// The table, the address index and the back buffer handle describe the same set of images and must
// be changed together. A backBuffer of 0 means none is registered.
struct ImageStore {
  ImageHandleTable<ImageEntry> table;
  std::vector<AddressRange> ranges;
  ImageHandle backBuffer = 0;
};

// Built on first use, so the store does not depend on the order in which static objects of other
// source files are set up.
ImageStore& Store() {
  static ImageStore store;
  return store;
}

// The entry belongs to the table; the pointer must not be kept past the release of its image.
ImageEntry* Find(ImageHandle image) { return Store().table.Get(image); }

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

void IndexAdd(const ImageEntry& entry) {
  auto& ranges = Store().ranges;
  AddressRange range{Address(entry.pixels), Address(entry.pixels) + entry.surface->ByteSize(), entry.handle};
  // Inserting before the first range that starts later keeps the list sorted: with starts 1000 and
  // 5000, a new 3000 goes between them. FindByAddress depends on this order.
  auto at = std::upper_bound(ranges.begin(), ranges.end(), range.begin,
                             [](uintptr_t a, const AddressRange& r) { return a < r.begin; });
  ranges.insert(at, range);
}

void IndexRemove(ImageHandle handle) {
  auto& ranges = Store().ranges;
  // The remaining ranges keep their order, so no new sort is needed.
  ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                              [handle](const AddressRange& r) { return r.handle == handle; }),
               ranges.end());
}

// The image whose pixels hold the address: pixels <= address < pixels + size.
ImageEntry* FindByAddress(const void* address) {
  const auto& ranges = Store().ranges;
  uintptr_t a = Address(address);
  // This finds the first range starting after the address, so the candidate is the one before it.
  // With ranges 1000-1800 and 5000-5800, address 1500 steps back to the first and hits; 1900 steps
  // back to the same one but fails the end test.
  auto at = std::upper_bound(ranges.begin(), ranges.end(), a,
                             [](uintptr_t v, const AddressRange& r) { return v < r.begin; });
  if (at == ranges.begin()) return nullptr;
  --at;
  if (a >= at->end) return nullptr;
  return Find(at->handle);
}

// The surface comes as a separate pointer because owned is empty for the back buffer. When the
// table refuses the entry, the handle is given back and the index has not been touched yet, so no
// range is left behind.
ImageHandle Enter(std::unique_ptr<DisplaySurface> owned, DisplaySurface* surface) {
  ImageStore& store = Store();
  ImageHandle handle = store.table.Take();
  auto entry = std::make_unique<ImageEntry>();
  entry->handle = handle;
  entry->owned = std::move(owned);
  entry->surface = surface;
  entry->pixels = surface->Pixels();
  ImageEntry* raw = entry.get();
  if (!store.table.Put(handle, std::move(entry))) {
    store.table.Give(handle);
    return -1;
  }
  IndexAdd(*raw);
  return handle;
}

ImageHandle CreateBlank(int width, int height) {
  std::unique_ptr<DisplaySurface> surface;
  if (BoundGfx().display.CreateSurface(surface, width, height) != kDisplayOk) return -1;
  DisplaySurface* raw = surface.get();
  return Enter(std::move(surface), raw);
}

// SourceFlag leaves the choice to the source surface's own key, Keyed uses the key passed in
// whatever the source has, and Opaque copies every pixel.
enum class KeyUse { SourceFlag, Keyed, Opaque };

// The clipped copy of DOB_ImageBlit; keyUse says whose key decides.
int BlitClipped(ImageEntry* dest, int x, int y, ImageEntry* source, int sx, int sy, int width,
                int height, KeyUse keyUse, uint16_t key) {
  // Widened to 64 bits so that sums such as x + w cannot overflow for extreme arguments.
  const int64_t destW = dest->surface->Width(), destH = dest->surface->Height();
  // A width of -1 on a source 100 wide gives 70 from column 30, and -20 from column 120, which is
  // then refused as negative.
  int64_t w = width == -1 ? int64_t(source->surface->Width()) - sx : width;
  int64_t h = height == -1 ? int64_t(source->surface->Height()) - sy : height;
  if (w < 0 || h < 0) return 0;
  if (w == 0 || h == 0) return 1;
  if (x > destW || y > destH) return 1;
  int64_t left = sx, top = sy, landX = x, landY = y;
  // With x -5, sx 10 and width 20, the copy starts at source column 15 and lands at 0; the right
  // edge stays at 30, leaving 15 columns.
  if (x < 0) {
    left = int64_t(sx) - x;
    landX = 0;
  }
  if (y < 0) {
    top = int64_t(sy) - y;
    landY = 0;
  }
  // On a destination 640 wide, a block of 32 placed at 630 keeps its first 10 columns.
  int64_t right = x + w > destW ? sx + (destW - x) : sx + w;
  int64_t bottom = y + h > destH ? sy + (destH - y) : sy + h;
  // A block wholly off the left or top ends up here: x -40 with width 32 and sx 0 gives left 40
  // and right 32.
  if (right < left || bottom < top) return 1;
  const int64_t srcW = source->surface->Width(), srcH = source->surface->Height();
  // A source rectangle reaching outside the source is not copied at all.
  if (left < 0 || top < 0 || right > srcW || bottom > srcH) return 1;
  SurfaceRect rect{int(left), int(top), int(right), int(bottom)};
  switch (keyUse) {
    case KeyUse::SourceFlag:
      dest->surface->BltFastFrom(int(landX), int(landY), *source->surface, rect);
      break;
    case KeyUse::Keyed:
      dest->surface->CopyRectFrom(int(landX), int(landY), *source->surface, rect, true, key);
      break;
    case KeyUse::Opaque:
      dest->surface->CopyRectFrom(int(landX), int(landY), *source->surface, rect, false, 0);
      break;
  }
  return 1;
}

}  // namespace

// ---- creating and releasing ----------------------------------------------

ImageHandle DOB_ImageCreate(int width, int height) {
  if (!EngineRunning()) return 0;
  return CreateBlank(width, height);
}

// Has no check for a running engine. The surface is taken over even when -1 comes back, so the
// caller has nothing left to free.
ImageHandle ImageStoreAdd(std::unique_ptr<DisplaySurface> surface) {
  if (!surface) return -1;
  DisplaySurface* raw = surface.get();
  return Enter(std::move(surface), raw);
}

ImageHandle DOB_ImageRegisterBackBuffer() {
  if (!EngineRunning()) return 0;
  ImageStore& store = Store();
  DisplaySurface* backBuffer = BoundGfx().display.BackBuffer();
  if (!backBuffer) return -1;
  if (ImageEntry* entry = Find(store.backBuffer); entry && entry->surface == backBuffer)
    return store.backBuffer;
  store.backBuffer = Enter(nullptr, backBuffer);
  return store.backBuffer;
}

ImageHandle DOB_ImageDuplicate(ImageHandle image) {
  if (!EngineRunning()) return 0;
  ImageEntry* source = Find(image);
  if (!source) return -1;
  ImageHandle copy = CreateBlank(source->surface->Width(), source->surface->Height());
  if (copy <= 0) return -1;
  ImageEntry* target = Find(copy);
  SurfaceRect whole{0, 0, source->surface->Width(), source->surface->Height()};
  // Copied without key, so that pixels in the key colour arrive too; a keyed copy would skip them.
  // The key is set afterwards.
  target->surface->CopyRectFrom(0, 0, *source->surface, whole, false, 0);
  int32_t key = source->surface->GetColorKey();
  if (key != -1) target->surface->SetColorKey(COLORREF(key));
  return copy;
}

ImageHandle DOB_ImageResize(ImageHandle image, int width, int height) {
  if (!EngineRunning()) return 0;
  ImageEntry* source = Find(image);
  if (!source) return -1;
  ImageHandle scaled = CreateBlank(width, height);
  if (scaled <= 0) return -1;
  ImageEntry* target = Find(scaled);
  // Both failure paths below release the new image, so the caller gets either a finished image or
  // none.
  if (target->surface->BltFrom(*source->surface, nullptr, nullptr) != kDisplayOk) {
    DOB_ImageRelease(scaled);
    return -1;
  }
  int32_t key = source->surface->GetColorKey();
  if (key != -1 && target->surface->SetColorKey(COLORREF(key)) != kDisplayOk) {
    DOB_ImageRelease(scaled);
    return -1;
  }
  return scaled;
}

ImageHandle DOB_ImageTransform(ImageHandle image, int mode, int x, int y, int width, int height) {
  if (!EngineRunning()) return 0;
  ImageEntry* source = Find(image);
  if (!source || (mode != 0 && mode != 1)) return -1;
  const int srcW = source->surface->Width(), srcH = source->surface->Height();
  if (width == 0) width = srcW;
  if (height == 0) height = srcH;
  ImageHandle made = CreateBlank(width, height);
  if (made <= 0) return -1;
  ImageEntry* target = Find(made);
  int32_t key = source->surface->GetColorKey();
  if (key != -1) target->surface->SetColorKey(COLORREF(key));
  if (x < 0 || y < 0 || x >= srcW || y >= srcH) return made;  // no source pixel to take
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (mode == 0) {
    BlitClipped(target, 0, 0, source, x, y, width, height, KeyUse::Opaque, 0);
    return made;
  }
  const uint16_t* from = source->pixels;
  uint16_t* to = target->pixels;
  for (int r = 0; r < height && y + r < srcH; ++r) {
    const uint16_t* row = from + size_t(y + r) * size_t(srcW);
    uint16_t* out = to + size_t(r) * size_t(width);
    for (int i = 0; i < width; ++i) {
      int64_t column = int64_t(x) + width - 1 - i;
      if (column < srcW) out[i] = row[column];
    }
  }
  return made;
}

int DOB_ImageRelease(ImageHandle image) {
  if (!EngineRunning()) return 0;
  ImageStore& store = Store();
  if (!Find(image)) return 1;
  // The range goes before the pixels are freed, so a raw address can no longer resolve to this
  // image.
  IndexRemove(image);
  std::unique_ptr<ImageEntry> entry = store.table.Remove(image);
  // Forgetting the handle makes the next DOB_ImageRegisterBackBuffer enter the buffer afresh.
  if (image == store.backBuffer) store.backBuffer = 0;
  entry.reset();  // frees the surface unless it is the back buffer's
  return 1;
}

void DOB_ImageReleaseAll() {
  // Runs in the engine shutdown, after the running flag has been cleared.
  ImageStore& store = Store();
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  for (size_t h = 1; h < store.table.SlotCount(); ++h) store.table.Remove(int(h));
  store.table.Clear();
  store.ranges.clear();
  store.backBuffer = 0;
}

// ---- queries and keys ----------------------------------------------------

int DOB_ImageIsValid(ImageHandle image) {
  if (!EngineRunning()) return 0;
  return Find(image) ? 1 : 0;
}

int DOB_ImageGetWidth(ImageHandle image) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  return entry ? entry->surface->Width() : -1;
}

int DOB_ImageGetHeight(ImageHandle image) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  return entry ? entry->surface->Height() : -1;
}

int DOB_ImageGetPitch(ImageHandle image) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  return entry ? entry->surface->Pitch() : -1;
}

// The address stays good until the image is released; DOB_ImageUnlock does not end its use.
uint16_t* DOB_ImageLock(ImageHandle image) {
  if (!EngineRunning()) return nullptr;
  ImageEntry* entry = Find(image);
  return entry ? entry->pixels : nullptr;
}

int DOB_ImageUnlock(ImageHandle image) {
  if (!EngineRunning()) return 0;
  return Find(image) ? 0 : -1;
}

int DOB_ImageSetColorKey(ImageHandle image, COLORREF colour) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  if (!entry) return 0;
  return entry->surface->SetColorKey(colour) == kDisplayOk ? 1 : 0;
}

int DOB_ImageClearColorKey(ImageHandle image) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  if (!entry) return 0;
  entry->surface->ClearColorKey();
  return 1;
}

int DOB_ImageHasColorKey(ImageHandle image) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  if (!entry) return -1;
  return entry->surface->IsTransparent() ? 1 : 0;
}

// A white key also gives 0xFFFF, so DOB_ImageHasColorKey is needed to tell it from no key.
int DOB_ImageGetColorKey(ImageHandle image) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  // "No key" comes back as the colour -1, whose RGB565 form is 0xFFFF.
  int32_t key = entry ? entry->surface->GetColorKey() : -1;
  return ColorToRgb565(COLORREF(key));
}

COLORREF DOB_ImageGetPixel(ImageHandle image, int x, int y) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  if (!entry || x < 0 || y < 0 || x >= entry->surface->Width() || y >= entry->surface->Height()) return 0;
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  return Rgb565ToColor(entry->pixels[size_t(y) * size_t(entry->surface->Width()) + size_t(x)]);
}

// ---- drawing -------------------------------------------------------------

int DOB_ImageBlit(ImageHandle dest, int x, int y, ImageHandle source, int sx, int sy, int width,
                  int height) {
  if (!EngineRunning()) return 0;
  ImageEntry* to = Find(dest);
  ImageEntry* from = Find(source);
  if (!to || !from) return 0;
  return BlitClipped(to, x, y, from, sx, sy, width, height, KeyUse::SourceFlag, 0);
}

int DOB_ImageBlitWhole(ImageHandle dest, int x, int y, ImageHandle source) {
  // The -1 sizes are resolved in BlitClipped after the handle check, so an invalid source is not
  // asked for its size here.
  return DOB_ImageBlit(dest, x, y, source, 0, 0, -1, -1);
}

int DOB_ImageFill(ImageHandle image, COLORREF colour) {
  // The zero size goes unchanged to the surface's Fill, so filling the whole image depends on how
  // Fill treats an empty rectangle.
  return DOB_ImageFillRect(image, 0, 0, 0, 0, colour);
}

int DOB_ImageFillRect(ImageHandle image, int x, int y, int width, int height, COLORREF colour) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  if (!entry) return -1;
  return entry->surface->Fill(x, y, width, height, ColorToRgb565(colour)) == kDisplayOk ? 1 : 0;
}

int DOB_ImageLine(ImageHandle image, int x1, int y1, int x2, int y2, COLORREF colour) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  if (!entry) return 0;
  return entry->surface->DrawLine(x1, y1, x2, y2, colour) == kDisplayOk ? 1 : 0;
}

int DOB_ImageFrameRect(ImageHandle image, int x, int y, int width, int height, COLORREF colour) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  if (!entry) return 0;
  // The corners in 64 bits, then held to one pixel outside the image: the
  // four sides are upright or level, so that draws the same visible pixels
  // and no sum can overflow.
  const int64_t w = entry->surface->Width(), h = entry->surface->Height();
  auto clampTo = [](int64_t v, int64_t limit) { return int(v < -1 ? -1 : v > limit ? limit : v); };
  const int left = clampTo(x, w), top = clampTo(y, h);
  // The far sides lie at x + width and y + height: x 10 with width 20 puts the sides at columns 10
  // and 30. On an image 100 wide, x -50 with width 300 becomes -1 and 100, both just outside, so
  // neither upright side shows.
  const int right = clampTo(int64_t(x) + width, w), bottom = clampTo(int64_t(y) + height, h);
  DOB_ImageLine(image, left, top, left, bottom, colour);
  DOB_ImageLine(image, left, top, right, top, colour);
  DOB_ImageLine(image, right, bottom, left, bottom, colour);
  DOB_ImageLine(image, right, bottom, right, top, colour);
  return 0;
}

int DOB_ImageTextOut(ImageHandle image, const char* text, int x, int y, COLORREF colour) {
  if (!EngineRunning()) return 0;
  ImageEntry* entry = Find(image);
  if (!entry || !text) return 0;
  return entry->surface->DrawString(CurrentFontFace(), text, x, y, kTransparentBackground, colour) ==
                 kDisplayOk
             ? 1
             : 0;
}

// ---- raw pixel addresses -------------------------------------------------

void DOB_BlitRaw(const uint16_t* source, uint32_t sourcePitch, uint16_t* dest, uint32_t destPitch,
                 uint32_t width, uint32_t height, uint16_t key, uint32_t opaque) {
  if (!EngineRunning()) return;
  // The image objects rely on this: an address never placed is null, and a frame only touching the
  // view's edge has size 0; both end here.
  if (!source || !sourcePitch || !dest || !destPitch || !width || !height) return;
  ImageEntry* from = FindByAddress(source);
  ImageEntry* to = FindByAddress(dest);
  if (!from || !to) return;
  // The division into column and row below assumes rows as long as the image's own. A caller with
  // another pitch means a different layout, so nothing is copied.
  if (sourcePitch != uint32_t(from->surface->Pitch()) || destPitch != uint32_t(to->surface->Pitch()))
    return;
  // Bytes to pixels, then split by the width below: in an image 640 wide, pixel 1290 is column 10
  // of row 2. A block that would run past the end of its source row is dropped by BlitClipped, not
  // wrapped into the next one.
  const uintptr_t sourcePixel = (Address(source) - Address(from->pixels)) / 2;
  const uintptr_t destPixel = (Address(dest) - Address(to->pixels)) / 2;
  const uintptr_t sourceW = uintptr_t(from->surface->Width()), destW = uintptr_t(to->surface->Width());
  // The copy goes as if the source had been given this key for the moment:
  // like every surface key it is one of the key cache's values.
  const KeyUse use = opaque ? KeyUse::Opaque : KeyUse::Keyed;
  const uint16_t effectiveKey = opaque ? 0 : KeyCacheValue(Rgb565ToColor(key));
  BlitClipped(to, int(destPixel % destW), int(destPixel / destW), from, int(sourcePixel % sourceW),
              int(sourcePixel / sourceW), int(width), int(height), use, effectiveKey);
}

void DOB_CopyRaw(const uint16_t* source, uint32_t sourcePitch, uint16_t* dest, uint32_t destPitch,
                 uint32_t width, uint32_t height) {
  DOB_BlitRaw(source, sourcePitch, dest, destPitch, width, height, 0, 1);
}

void DOB_FillRaw16(uint16_t* buffer, uint32_t pitch, uint32_t x, uint32_t y, uint32_t width,
                   uint32_t height, uint16_t value) {
  if (!EngineRunning()) return;
  if (!buffer || !width || !height) return;
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  const size_t first = (size_t(pitch) * y + x) & ~size_t(1);
  for (uint32_t r = 0; r < height; ++r) {
    uint16_t* row = buffer + first + size_t(pitch) * r;
    if (width % 2 == 0) {
      std::fill_n(row, width, value);
    } else {
      // One pair at the row start, then the rest from one pixel on.
      row[0] = value;
      std::fill_n(row + 1, width - 1 + (width == 1 ? 1 : 0), value);
    }
  }
  DOB_MarkRowsWritten(buffer + first, pitch, height);
}

void DOB_MarkRowsWritten(const uint16_t* first, uint32_t pitch, uint32_t rows) {
  if (!EngineRunning() || !first || rows == 0) return;
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  ImageEntry* entry = FindByAddress(first);
  if (!entry || !entry->surface->TracksWrites()) return;
  const uint64_t width = uint64_t(entry->surface->Width());
  const uint64_t at = (Address(first) - Address(entry->pixels)) / 2;
  // The last row written ends at most one row's pitch past its start.
  const uint64_t last = at + uint64_t(pitch) * (rows - 1) + std::max<uint64_t>(pitch, width);
  entry->surface->MarkWritten(int(at / width), int(std::min<uint64_t>(last / width + 1, uint64_t(entry->surface->Height()))));
}

// Works without a running engine. The surface stays with its owner, and the pointer must not
// outlive the image's release.
DisplaySurface* ImageSurface(ImageHandle image) {
  ImageEntry* entry = Find(image);
  return entry ? entry->surface : nullptr;
}

size_t ImageStoreLiveCount() { return Store().table.LiveCount(); }

size_t ImageStoreSlotCount() { return Store().table.SlotCount(); }

}  // namespace fc
