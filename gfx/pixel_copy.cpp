// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/pixel_copy.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Stays undefined on other processors, where #if FC_X86 reads it as 0 and the plain loops alone
// are built.
#define FC_X86 1
#endif

namespace fc {

namespace {

// Addresses are compared as integers because ordering pointers into unrelated buffers is not
// defined by the language.
uintptr_t Address(const uint16_t* p) { return reinterpret_cast<uintptr_t>(p); }

// The byte ranges a width x height block covers in its source and destination.
bool BlocksOverlap(const uint16_t* src, size_t srcPitch, const uint16_t* dst, size_t dstPitch,
                   int width, int height) {
  // The last row counts for its width, not its pitch: width 4, height 2 and pitch 10 span (10 + 4)
  // * 2 = 28 bytes. Height must be at least 1, or height - 1 would wrap as size_t. The test is on
  // the conservative side: two blocks side by side in one image share no pixel, yet their ranges
  // interleave and they count as overlapping, which costs speed but not correctness.
  uintptr_t srcBegin = Address(src), dstBegin = Address(dst);
  uintptr_t srcEnd = srcBegin + (srcPitch * size_t(height - 1) + size_t(width)) * 2;
  uintptr_t dstEnd = dstBegin + (dstPitch * size_t(height - 1) + size_t(width)) * 2;
  return dstBegin < srcEnd && srcBegin < dstEnd;
}

// Opaque copy of a block that may overlap its source: whole rows through
// memmove, from the far end when the destination lies further on.
void CopyOverlapping(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width,
                     int height) {
  const size_t rowBytes = size_t(width) * 2;
  // With equal pitches, a block moved one row down writes source row 1 while copying row 0, so row
  // 1 has to be copied before that; hence the last row goes first. Moving up, the same reasoning
  // asks for the first row first. Overlap within a row is left to memmove.
  if (Address(dst) > Address(src)) {
    for (int y = height - 1; y >= 0; --y)
      std::memmove(dst + dstPitch * size_t(y), src + srcPitch * size_t(y), rowBytes);
  } else {
    for (int y = 0; y < height; ++y) std::memmove(dst + dstPitch * size_t(y), src + srcPitch * size_t(y), rowBytes);
  }
}

// Runs left to right, which KeyedOverlapping relies on when the destination lies at or before the
// source: a write then lands on pixels that were read already.
inline void KeyedRowPlain(const uint16_t* s, uint16_t* d, int width, uint16_t key) {
  for (int x = 0; x < width; ++x) {
    uint16_t v = s[x];
    if (v != key) d[x] = v;
  }
}

// Keyed copy pixel by pixel, rows and pixels from the far end when the
// destination overlaps its source further on; every pixel is read before
// anything could overwrite it.
void KeyedOverlapping(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width,
                      int height, uint16_t key) {
  // There is no memmove that skips a key, so the direction must be right within the row as well.
  // Shifting a row right by one writes d[x] over s[x + 1], which the descending x has already
  // read.
  if (Address(dst) > Address(src)) {
    for (int y = height - 1; y >= 0; --y) {
      const uint16_t* s = src + srcPitch * size_t(y);
      uint16_t* d = dst + dstPitch * size_t(y);
      for (int x = width - 1; x >= 0; --x)
        if (s[x] != key) d[x] = s[x];
    }
  } else {
    for (int y = 0; y < height; ++y) KeyedRowPlain(src + srcPitch * size_t(y), dst + dstPitch * size_t(y), width, key);
  }
}

// Copies row by row and leaves the pixels between width and pitch alone. memcpy requires that the
// blocks don't overlap, which CopyPixels has checked by then.
void CopyPlain(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width, int height) {
  const size_t rowBytes = size_t(width) * 2;
  for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) std::memcpy(dst, src, rowBytes);
}

void KeyedPlain(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width, int height,
                uint16_t key) {
  for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) KeyedRowPlain(src, dst, width, key);
}

#if FC_X86

// The vector kernels below cover a row with whole vectors and finish it with
// one more vector that ends at the row's last pixel, overlapping pixels done
// already. For a block apart from its source that repeats the same result:
// an opaque pixel is written again with the same value, a keyed pixel left
// alone again. Rows narrower than one vector go to the narrower kernel.

__attribute__((target("sse2"))) void CopySse2(const uint16_t* src, size_t srcPitch, uint16_t* dst,
                                               size_t dstPitch, int width, int height) {
  // The first and last vectors of a row each touch 8 pixels, so a narrower row would be read and
  // written outside its bounds.
  if (width < 8) return CopyPlain(src, srcPitch, dst, dstPitch, width, height);
  const size_t bytes = size_t(width) * 2;
  for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) {
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    auto* d = reinterpret_cast<uint8_t*>(dst);
    // One unaligned vector first, then stores on 16-byte boundaries: a store
    // split over two cache lines costs two.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    // The distance to the next 16-byte boundary, worked out for each row because the pitch may
    // shift the alignment. If d lies 6 bytes past a boundary, i is 10 and bytes 10 to 15 are
    // written twice; if d is aligned, i is 16. It never exceeds 16, so no gap follows the first
    // vector. The aligned stores below would fault on any other start.
    size_t i = 16 - (reinterpret_cast<uintptr_t>(d) & 15);
    for (; i + 64 <= bytes; i += 64) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
      __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 32));
      __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 48));
      _mm_store_si128(reinterpret_cast<__m128i*>(d + i), a);
      _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 16), b);
      _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 32), c);
      _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 48), e);
    }
    for (; i + 16 <= bytes; i += 16)
      _mm_store_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    // For 21 pixels (42 bytes) at an aligned d, the loops stop at i = 32 and this vector covers
    // bytes 26 to 41. When i equals bytes the row is complete and the step is skipped.
    if (i < bytes)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + bytes - 16),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + bytes - 16)));
  }
}

__attribute__((target("avx2"))) void CopyAvx2(const uint16_t* src, size_t srcPitch, uint16_t* dst,
                                               size_t dstPitch, int width, int height) {
  // Widths 8 to 15 still get vectors from the SSE2 kernel, and narrower ones fall through it to
  // the plain loop.
  if (width < 16) return CopySse2(src, srcPitch, dst, dstPitch, width, height);
  const size_t bytes = size_t(width) * 2;
  for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) {
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    auto* d = reinterpret_cast<uint8_t*>(dst);
    // One unaligned vector first, then stores on 32-byte boundaries: a store
    // split over two cache lines costs two.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
    // Between 2 and 32 for 2-byte aligned pixels, so it joins up with the 32 bytes just stored.
    size_t i = 32 - (reinterpret_cast<uintptr_t>(d) & 31);
    for (; i + 128 <= bytes; i += 128) {
      __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
      __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 64));
      __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 96));
      _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), a);
      _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 32), b);
      _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 64), c);
      _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 96), e);
    }
    for (; i + 32 <= bytes; i += 32)
      _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
    // Reaches back into finished bytes rather than past the row's end; at least 32 bytes exist
    // because width is 16 or more.
    if (i < bytes)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + bytes - 32),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + bytes - 32)));
  }
}

// Eight pixels at x: all opaque are stored straight, all key skipped, a mix
// blended with what the destination holds.
__attribute__((target("sse2"))) inline void KeyedStepSse2(const uint16_t* s, uint16_t* d, __m128i keys) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i isKey = _mm_cmpeq_epi16(v, keys);
  // Two mask bits per pixel, set where the pixel equals the key: 0 means no key among the eight,
  // 0xFFFF means nothing but key.
  const int mask = _mm_movemask_epi8(isKey);
  if (mask == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
  } else if (mask != 0xFFFF) {
    // The destination is read just for a mix. isKey is all ones in key lanes, so the AND keeps the
    // old pixel there and the AND-NOT takes the source pixel in the others.
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_and_si128(isKey, old), _mm_andnot_si128(isKey, v)));
  }
}

__attribute__((target("sse2"))) void KeyedSse2(const uint16_t* src, size_t srcPitch, uint16_t* dst,
                                                size_t dstPitch, int width, int height, uint16_t key) {
  if (width < 8) return KeyedPlain(src, srcPitch, dst, dstPitch, width, height, key);
  const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
  for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) {
    // As in the opaque copy: one step at the row start, then aligned stores.
    KeyedStepSse2(src, dst, keys);
    // In pixels, hence the division by 2: a dst 6 bytes past a boundary gives x = 5. The result
    // lies between 1 and 8, within what the first step covered.
    int x = int((16 - (reinterpret_cast<uintptr_t>(dst) & 15)) / 2);
    for (; x + 8 <= width; x += 8) KeyedStepSse2(src + x, dst + x, keys);
    // Some pixels pass through a second time. That is harmless as long as source and destination
    // are apart, which is why overlapping blocks must not come here.
    if (x < width) KeyedStepSse2(src + width - 8, dst + width - 8, keys);
  }
}

__attribute__((target("avx2"))) inline void KeyedStepAvx2(const uint16_t* s, uint16_t* d, __m256i keys) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const __m256i isKey = _mm256_cmpeq_epi16(v, keys);
  const int mask = _mm256_movemask_epi8(isKey);
  if (mask == 0) {
    // Unaligned store instructions, since the first and last steps of a row may fall anywhere; the
    // steps between them land on 32-byte boundaries.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
  } else if (mask != -1) {
    // All 32 mask bits set read as -1 in a signed int, the all-key case that writes nothing. The
    // blend takes old where isKey is set and v elsewhere.
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(v, old, isKey));
  }
}

__attribute__((target("avx2"))) void KeyedAvx2(const uint16_t* src, size_t srcPitch, uint16_t* dst,
                                                size_t dstPitch, int width, int height, uint16_t key) {
  if (width < 16) return KeyedSse2(src, srcPitch, dst, dstPitch, width, height, key);
  const __m256i keys = _mm256_set1_epi16(static_cast<short>(key));
  for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) {
    KeyedStepAvx2(src, dst, keys);
    // Between 1 and 16 pixels, so the aligned steps start inside or right after the first one.
    int x = int((32 - (reinterpret_cast<uintptr_t>(dst) & 31)) / 2);
    for (; x + 16 <= width; x += 16) KeyedStepAvx2(src + x, dst + x, keys);
    if (x < width) KeyedStepAvx2(src + width - 16, dst + width - 16, keys);
  }
}

#endif

// Scans inward from both ends. With differences at columns 2 and 4 of 6, left becomes 2 and right
// 5, since right is exclusive.
bool DifferingSpanPlain(const uint16_t* a, const uint16_t* b, int width, int& left, int& right) {
  int l = 0;
  while (l < width && a[l] == b[l]) ++l;
  if (l == width) {
    left = right = 0;
    return false;
  }
  // Needs no lower bound: column l is known to differ, so the scan stops at r = l + 1 at the
  // latest.
  int r = width;
  while (a[r - 1] == b[r - 1]) --r;
  left = l;
  right = r;
  return true;
}

#if FC_X86
// Eight pixels a step from each end; the first unequal step is searched
// pixel by pixel.
__attribute__((target("sse2"))) bool DifferingSpanSse2(const uint16_t* a, const uint16_t* b, int width,
                                                       int& left, int& right) {
  auto equal8 = [&](int x) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(va, vb)) == 0xFFFF;
  };
  // Whole steps first, then single pixels, which both locate the difference inside the unequal
  // step and cover a tail shorter than eight.
  int l = 0;
  while (l + 8 <= width && equal8(l)) l += 8;
  while (l < width && a[l] == b[l]) ++l;
  if (l == width) {
    left = right = 0;
    return false;
  }
  // The r - 8 >= l test keeps the loads inside the row. With column 13 of 20 the sole difference,
  // l is 13, the step at 12 isn't tried, and single pixels bring r from 20 down to 14.
  int r = width;
  while (r - 8 >= l && equal8(r - 8)) r -= 8;
  while (a[r - 1] == b[r - 1]) --r;
  left = l;
  right = r;
  return true;
}

// Sixteen pixels a step.
__attribute__((target("avx2"))) inline bool Equal16(const uint16_t* a, const uint16_t* b) {
  const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
  const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  return _mm256_movemask_epi8(_mm256_cmpeq_epi16(va, vb)) == -1;
}

__attribute__((target("avx2"))) bool DifferingSpanAvx2(const uint16_t* a, const uint16_t* b, int width,
                                                       int& left, int& right) {
  int l = 0;
  while (l + 16 <= width && Equal16(a + l, b + l)) l += 16;
  while (l < width && a[l] == b[l]) ++l;
  if (l == width) {
    left = right = 0;
    return false;
  }
  // Up to 15 equal pixels, or more when l is too close for a step, are left to the pixel loop,
  // which ends at the known difference.
  int r = width;
  while (r - 16 >= l && Equal16(a + r - 16, b + r - 16)) r -= 16;
  while (a[r - 1] == b[r - 1]) --r;
  left = l;
  right = r;
  return true;
}
#endif

}  // namespace

// The kernel is used as given, without asking the CPU: on x86, pass one for which
// CopyKernelSupported() is true. Elsewhere each value ends in the plain scan.
bool DifferingSpan(const uint16_t* a, const uint16_t* b, int width, int& left, int& right, CopyKernel kernel) {
  if (width <= 0) {
    left = right = 0;
    return false;
  }
#if FC_X86
  if (kernel == CopyKernel::Avx2) return DifferingSpanAvx2(a, b, width, left, right);
  if (kernel == CopyKernel::Sse2) return DifferingSpanSse2(a, b, width, left, right);
#else
  (void)kernel;
#endif
  return DifferingSpanPlain(a, b, width, left, right);
}

bool DifferingSpan(const uint16_t* a, const uint16_t* b, int width, int& left, int& right) {
  return DifferingSpan(a, b, width, left, right, BestCopyKernel());
}

// Asks the running CPU, not the build settings, since the target attributes let the vector kernels
// be compiled into a binary meant for older processors too.
bool CopyKernelSupported(CopyKernel kernel) {
  switch (kernel) {
    case CopyKernel::Plain: return true;
#if FC_X86
    case CopyKernel::Sse2: return __builtin_cpu_supports("sse2");
    case CopyKernel::Avx2: return __builtin_cpu_supports("avx2");
#else
    default: return false;
#endif
  }
  return false;
}

// The local static is initialised once, thread-safely, by the first caller; later calls just read
// it. The widest kernel is tried first.
CopyKernel BestCopyKernel() {
  static const CopyKernel best = CopyKernelSupported(CopyKernel::Avx2)   ? CopyKernel::Avx2
                                 : CopyKernelSupported(CopyKernel::Sse2) ? CopyKernel::Sse2
                                                                         : CopyKernel::Plain;
  return best;
}

// Returns string literals, so the caller has nothing to free; a value outside the enum gives "?".
const char* CopyKernelName(CopyKernel kernel) {
  switch (kernel) {
    case CopyKernel::Plain: return "plain";
    case CopyKernel::Sse2: return "SSE2";
    case CopyKernel::Avx2: return "AVX2";
  }
  return "?";
}

void CopyPixels(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width, int height,
                [[maybe_unused]] CopyKernel kernel) {
  if (width <= 0 || height <= 0) return;
  if (BlocksOverlap(src, srcPitch, dst, dstPitch, width, height))
    return CopyOverlapping(src, srcPitch, dst, dstPitch, width, height);
  if (srcPitch == dstPitch && srcPitch == size_t(width)) {
    // One run of rows: the library copy is as fast as anything here.
    std::memcpy(dst, src, size_t(width) * 2 * size_t(height));
    return;
  }
#if FC_X86
  if (kernel == CopyKernel::Avx2) return CopyAvx2(src, srcPitch, dst, dstPitch, width, height);
  if (kernel == CopyKernel::Sse2) return CopySse2(src, srcPitch, dst, dstPitch, width, height);
#endif
  CopyPlain(src, srcPitch, dst, dstPitch, width, height);
}

void CopyPixels(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width, int height) {
  CopyPixels(src, srcPitch, dst, dstPitch, width, height, BestCopyKernel());
}

void CopyPixelsKeyed(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width,
                     int height, uint16_t key, [[maybe_unused]] CopyKernel kernel) {
  if (width <= 0 || height <= 0) return;
  if (BlocksOverlap(src, srcPitch, dst, dstPitch, width, height))
    return KeyedOverlapping(src, srcPitch, dst, dstPitch, width, height, key);
#if FC_X86
  if (kernel == CopyKernel::Avx2) return KeyedAvx2(src, srcPitch, dst, dstPitch, width, height, key);
  if (kernel == CopyKernel::Sse2) return KeyedSse2(src, srcPitch, dst, dstPitch, width, height, key);
#endif
  KeyedPlain(src, srcPitch, dst, dstPitch, width, height, key);
}

void CopyPixelsKeyed(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width,
                     int height, uint16_t key) {
  CopyPixelsKeyed(src, srcPitch, dst, dstPitch, width, height, key, BestCopyKernel());
}

// Writes width pixels a row and steps by the pitch, so whatever lies to the right of the block is
// kept.
void FillPixels(uint16_t* dst, size_t dstPitch, int width, int height, uint16_t value) {
  if (width <= 0 || height <= 0) return;
  for (int y = 0; y < height; ++y) {
    std::fill_n(dst, width, value);
    dst += dstPitch;
  }
}

}  // namespace fc
