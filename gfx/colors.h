// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Colour words of the engine: callers speak COLORREF (0x00BBGGRR), every
// pixel is RGB565. The two conversions are exact bit moves, so a colour that
// went to RGB565 and back keeps the bits RGB565 can hold. Any thread.
#pragma once

#include <cstdint>

#include "core/pixel_format.h"

namespace fc {

using COLORREF = uint32_t;

constexpr uint16_t ColorToRgb565(COLORREF c) {
  return PackRgb565(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

constexpr COLORREF Rgb565ToColor(uint16_t v) {
  return (COLORREF(v & 0x001F) << 19) | (COLORREF(v & 0x07E0) << 5) | ((COLORREF(v) >> 8) & 0xF8);
}

// The bits of a COLORREF that survive the trip to RGB565.
constexpr COLORREF kRgb565ColorMask = 0xF8FCF8;

// The transparent colour of sprites, buttons, masks and the bar font.
constexpr COLORREF kKeyMagenta = 0xFF00FF;
constexpr uint16_t kKeyMagenta565 = 0xF81F;
// The transparent colour of the two other game fonts.
constexpr COLORREF kKeyWhite = 0xFFFFFF;

static_assert(ColorToRgb565(kKeyMagenta) == kKeyMagenta565);
static_assert(Rgb565ToColor(0xFFFF) == kRgb565ColorMask);

}  // namespace fc
