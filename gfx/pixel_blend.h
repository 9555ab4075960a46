// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Blending of RGB565 pixels toward a colour or a picture, two pixels at a
// time: the shading of the loading notice, the notice cards and the rows of
// the hi-score table. Plain pixel work on caller buffers; any thread.
#pragma once

#include <cstdint>

namespace fc {

// Blends a rectangle of an RGB565 buffer toward a colour, two pixels at a
// time: per 5-, 6- and 5-bit channel d' = d + floor((c - d + 64) * alpha /
// 256) - floor(alpha / 4). Width must be even.
void BlendRect(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rowPixels,
               uint32_t alpha, uint16_t colour);

// The same with a width x height source picture (rows of width pixels)
// placed at (x, y); source pixels equal to the key leave the destination as
// it is.
void BlendImage(const uint16_t* source, uint16_t* destination, int32_t x, int32_t y, int32_t width,
                int32_t height, int32_t destinationRowPixels, uint32_t alpha, uint16_t key);

}  // namespace fc
