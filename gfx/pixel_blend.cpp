// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/pixel_blend.h"

#include <cstddef>
#include <cstring>

#include "gfx/image_store.h"

namespace fc {

namespace {

// Two RGB565 pixels in one word, the first in the low half.
uint32_t LoadPair(const uint16_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void StorePair(uint16_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

// Blends both pixels of a pair toward the pair c. Each channel gets 64
// added before the product so that neither half can borrow from the other;
// floor(alpha / 4) takes the bias back out.
uint32_t BlendPair(uint32_t d, uint32_t c, uint32_t alpha) {
  const uint32_t bias = 0x00400040;
  const uint32_t back = (alpha / 4) * 0x00010001;
  uint32_t out = 0;
  static constexpr struct {
    uint32_t shift;
    uint32_t mask;
  } kChannels[] = {{0, 0x001F001F}, {5, 0x003F003F}, {11, 0x001F001F}};
  for (const auto& ch : kChannels) {
    uint32_t dc = (d >> ch.shift) & ch.mask;
    uint32_t cc = (c >> ch.shift) & ch.mask;
    uint32_t scaled = (((cc + bias - dc) * alpha) >> 8) & 0x00FF00FF;
    out |= (((dc + scaled) - back) & ch.mask) << ch.shift;
  }
  return out;
}

}  // namespace

void BlendRect(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rowPixels,
               uint32_t alpha, uint16_t colour) {
  if (!pixels || width <= 0 || height <= 0) return;
  const uint32_t pair = colour | (static_cast<uint32_t>(colour) << 16);
  for (int32_t row = 0; row < height; ++row) {
    uint16_t* p = pixels + static_cast<ptrdiff_t>(y + row) * rowPixels + x;
    for (int32_t col = 0; col + 1 < width; col += 2) StorePair(p + col, BlendPair(LoadPair(p + col), pair, alpha));
  }
  DOB_MarkRowsWritten(pixels + static_cast<ptrdiff_t>(y) * rowPixels + x, uint32_t(rowPixels), uint32_t(height));
}

void BlendImage(const uint16_t* source, uint16_t* destination, int32_t x, int32_t y, int32_t width,
                int32_t height, int32_t destinationRowPixels, uint32_t alpha, uint16_t key) {
  if (!source || !destination || width <= 0 || height <= 0) return;
  for (int32_t row = 0; row < height; ++row) {
    const uint16_t* s = source + static_cast<ptrdiff_t>(row) * width;
    uint16_t* d = destination + static_cast<ptrdiff_t>(y + row) * destinationRowPixels + x;
    for (int32_t col = 0; col + 1 < width; col += 2) {
      uint32_t src = LoadPair(s + col);
      uint32_t dst = LoadPair(d + col);
      uint32_t mixed = BlendPair(dst, src, alpha);
      // Key pixels keep what lies under them.
      if ((src & 0xFFFF) == key) mixed = (mixed & 0xFFFF0000u) | (dst & 0xFFFF);
      if ((src >> 16) == key) mixed = (mixed & 0xFFFF) | (dst & 0xFFFF0000u);
      StorePair(d + col, mixed);
    }
  }
  DOB_MarkRowsWritten(destination + static_cast<ptrdiff_t>(y) * destinationRowPixels + x,
                      uint32_t(destinationRowPixels), uint32_t(height));
}

}  // namespace fc
