// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// RGB565 frame rows to the 32-bit pixels of a window surface (XRGB8888,
// 0xFFRRGGBB: the top byte is set for surfaces that read it as alpha). Each
// channel widens to v * 255 / (2^bits - 1) rounded, the value a GPU's
// normalised texture read gives, so both present paths show the same
// colours and 0xFFFF is white 0xFFFFFF.
//
// Three kernels compute the same pixels: AVX2 (16 pixels a step), SSE2 (8)
// and a plain loop; the best the CPU has is picked at run time. SDL's own
// blitter is kept callable beside them, for the benchmark that decided
// which the present path uses, and for the tests. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fc {

enum class ConvertKernel { Plain, Sse2, Avx2 };

// The fastest kernel this CPU runs.
ConvertKernel BestConvertKernel();
bool ConvertKernelSupported(ConvertKernel kernel);
const char* ConvertKernelName(ConvertKernel kernel);

// Converts `count` pixels; source and destination need no alignment.
void Rgb565ToXrgb8888(const uint16_t* src, uint32_t* dst, size_t count, ConvertKernel kernel);

// The same pixels in XBGR8888 (bytes R, G, B, 0xFF: the browser's canvas
// surface), red and blue swapped; the plain loop alone.
void Rgb565ToXbgr8888(const uint16_t* src, uint32_t* dst, size_t count);

// A width x height block through SDL_ConvertPixels (the figure the kernels
// are measured against). Pitches in bytes; false with SDL's error text left
// in SDL when it refuses.
bool Rgb565RowsToXrgb8888WithSdl(const uint16_t* src, size_t srcPitchBytes, uint32_t* dst,
                                 size_t dstPitchBytes, int width, int height);

}  // namespace fc
