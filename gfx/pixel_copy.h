// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The block copies under every blit of the image store: opaque, keyed
// (source pixels equal to the key are skipped) and fill. Pitches are in
// pixels. Three kernels do the same work: AVX2 (16 pixels a step), SSE2 (8)
// and a plain loop; the best the CPU has is picked at run time, and each is
// callable on its own so that tests and benchmarks can hold them side by
// side. Blocks that overlap inside one image behave as if the source had been
// read first, whatever the kernel. Any thread; callers hold the display lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fc {

enum class CopyKernel { Plain, Sse2, Avx2 };

// The fastest kernel this CPU runs.
CopyKernel BestCopyKernel();
bool CopyKernelSupported(CopyKernel kernel);
const char* CopyKernelName(CopyKernel kernel);

void CopyPixels(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width,
                int height);
void CopyPixels(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width,
                int height, CopyKernel kernel);

void CopyPixelsKeyed(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch,
                     int width, int height, uint16_t key);
void CopyPixelsKeyed(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch,
                     int width, int height, uint16_t key, CopyKernel kernel);

void FillPixels(uint16_t* dst, size_t dstPitch, int width, int height, uint16_t value);

// The columns [left, right) of a row of `width` pixels between the first
// and the last pixel where `a` and `b` differ; false (left = right = 0)
// when the rows are equal.
bool DifferingSpan(const uint16_t* a, const uint16_t* b, int width, int& left, int& right);
bool DifferingSpan(const uint16_t* a, const uint16_t* b, int width, int& left, int& right, CopyKernel kernel);

}  // namespace fc
