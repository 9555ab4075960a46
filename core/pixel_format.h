// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's one pixel format, RGB565 (red in the top 5 bits, green in the
// middle 6, blue in the low 5), and the one place that packs and unpacks it:
// decoders, the font renderer, the display and the colour words all go
// through these. Any thread.
#pragma once

#include <cstdint>

namespace fc {

// 8-bit channels to RGB565: the top bits of each, no rounding.
constexpr uint16_t PackRgb565(unsigned r, unsigned g, unsigned b) {
  return uint16_t(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xFF) >> 3));
}

struct Rgb888 {
  unsigned r, g, b;
};

// RGB565 to 8-bit channels, the top bits repeated into the low ones, so that
// 0x1F becomes 0xFF and 0 stays 0; packing the result gives v back.
constexpr Rgb888 UnpackRgb565(uint16_t v) {
  const unsigned r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
  return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

static_assert(PackRgb565(0xFF, 0x00, 0xFF) == 0xF81F);
static_assert(UnpackRgb565(0xFFFF).r == 0xFF && UnpackRgb565(0x07E0).g == 0xFF);

}  // namespace fc
