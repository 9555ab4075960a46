// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the touch controls and the letter picker
// (core/touch_keys.h), painted from their layouts into a frame-sized
// see-through overlay for the video output (SdlVideoOutput::ShowOverlay):
// milky discs with dark arrows, the net, pause and a house for going back,
// and light keys with big letters over a dim panel. Window thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/touch_keys.h"

namespace fc {

class FontFace;

struct OverlayPicture {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;   // RGB565
  std::vector<uint8_t> opacity;   // 0 (none) to 255 (opaque)
};

// The play controls: each button at about half opacity, so the meadow shows
// through.
OverlayPicture PaintPlayControls(const TouchLayout& layout);

// The letter picker, its labels in `font` (none: the letters are left out,
// the keys still drawn).
OverlayPicture PaintLetterPicker(const TouchLayout& layout, const FontFace* font);

}  // namespace fc
