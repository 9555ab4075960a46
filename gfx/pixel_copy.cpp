#include "gfx/pixel_copy.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fc {

namespace {

uintptr_t Address(const uint16_t* p) { return reinterpret_cast<uintptr_t>(p); }

// The byte ranges a width x height block covers in its source and destination.
bool BlocksOverlap(const uint16_t* src, size_t srcPitch, const uint16_t* dst, size_t dstPitch,
                   int width, int height) {
  uintptr_t srcBegin = Address(src), dstBegin = Address(dst);
  uintptr_t srcEnd = srcBegin + (srcPitch * size_t(height - 1) + size_t(width)) * 2;
  uintptr_t dstEnd = dstBegin + (dstPitch * size_t(height - 1) + size_t(width)) * 2;
  return dstBegin < srcEnd && srcBegin < dstEnd;
}

// Keyed copy pixel by pixel from the far end, for a destination that
// overlaps its source further on.
void KeyedCopyBackwards(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch,
                        int width, int height, uint16_t key) {
  for (int y = height - 1; y >= 0; --y) {
    const uint16_t* s = src + srcPitch * size_t(y);
    uint16_t* d = dst + dstPitch * size_t(y);
    for (int x = width - 1; x >= 0; --x)
      if (s[x] != key) d[x] = s[x];
  }
}

// The library copy picks the widest vectors the machine has; one call per
// row is cheaper than anything portable written here.
inline void CopyRow(const uint16_t* src, uint16_t* dst, size_t bytes) { std::memcpy(dst, src, bytes); }

}  // namespace

void CopyPixels(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width,
                int height) {
  if (width <= 0 || height <= 0) return;
  const size_t rowBytes = size_t(width) * 2;
  if (srcPitch == dstPitch && srcPitch == size_t(width)) {
    std::memmove(dst, src, rowBytes * size_t(height));
    return;
  }
  // A copy inside one image may overlap; run the rows from the far end then.
  if (Address(dst) > Address(src) && BlocksOverlap(src, srcPitch, dst, dstPitch, width, height)) {
    for (int y = height - 1; y >= 0; --y)
      std::memmove(dst + dstPitch * size_t(y), src + srcPitch * size_t(y), rowBytes);
    return;
  }
  if (BlocksOverlap(src, srcPitch, dst, dstPitch, width, height)) {
    for (int y = 0; y < height; ++y) {
      std::memmove(dst, src, rowBytes);
      src += srcPitch;
      dst += dstPitch;
    }
    return;
  }
  for (int y = 0; y < height; ++y) {
    CopyRow(src, dst, rowBytes);
    src += srcPitch;
    dst += dstPitch;
  }
}

static inline void KeyedRowPortable(const uint16_t* s, uint16_t* d, int width, uint16_t key) {
  for (int x = 0; x < width; ++x) {
    uint16_t v = s[x];
    if (v != key) d[x] = v;
  }
}

void CopyPixelsKeyedPortable(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch,
                             int width, int height, uint16_t key) {
  if (width <= 0 || height <= 0) return;
  for (int y = 0; y < height; ++y) {
    KeyedRowPortable(src, dst, width, key);
    src += srcPitch;
    dst += dstPitch;
  }
}

#if defined(__SSE2__)

static inline void KeyedRowSse2(const uint16_t* s, uint16_t* d, int width, __m128i keys) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 8));
    __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x + 8));
    __m128i m0 = _mm_cmpeq_epi16(s0, keys);
    __m128i m1 = _mm_cmpeq_epi16(s1, keys);
    // Where the source is the key, keep the destination.
    d0 = _mm_or_si128(_mm_and_si128(m0, d0), _mm_andnot_si128(m0, s0));
    d1 = _mm_or_si128(_mm_and_si128(m1, d1), _mm_andnot_si128(m1, s1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), d0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 8), d1);
  }
  for (; x + 8 <= width; x += 8) {
    __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    __m128i m0 = _mm_cmpeq_epi16(s0, keys);
    d0 = _mm_or_si128(_mm_and_si128(m0, d0), _mm_andnot_si128(m0, s0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), d0);
  }
  KeyedRowPortable(s + x, d + x, width - x, _mm_extract_epi16(keys, 0));
}

void CopyPixelsKeyed(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch,
                     int width, int height, uint16_t key) {
  if (width <= 0 || height <= 0) return;
  // Overlapping rows inside one image go through the pixel loop, which reads
  // each source pixel before it could be overwritten in the same row.
  if (BlocksOverlap(src, srcPitch, dst, dstPitch, width, height)) {
    if (Address(dst) > Address(src)) {
      KeyedCopyBackwards(src, srcPitch, dst, dstPitch, width, height, key);
    } else {
      CopyPixelsKeyedPortable(src, srcPitch, dst, dstPitch, width, height, key);
    }
    return;
  }
  const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
  for (int y = 0; y < height; ++y) {
    KeyedRowSse2(src, dst, width, keys);
    src += srcPitch;
    dst += dstPitch;
  }
}

bool KeyedCopyUsesSse2() { return true; }

#else

void CopyPixelsKeyed(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch,
                     int width, int height, uint16_t key) {
  if (width <= 0 || height <= 0) return;
  if (Address(dst) > Address(src) && BlocksOverlap(src, srcPitch, dst, dstPitch, width, height)) {
    KeyedCopyBackwards(src, srcPitch, dst, dstPitch, width, height, key);
    return;
  }
  CopyPixelsKeyedPortable(src, srcPitch, dst, dstPitch, width, height, key);
}

bool KeyedCopyUsesSse2() { return false; }

#endif

void FillPixels(uint16_t* dst, size_t dstPitch, int width, int height, uint16_t value) {
  if (width <= 0 || height <= 0) return;
  for (int y = 0; y < height; ++y) {
    std::fill_n(dst, width, value);
    dst += dstPitch;
  }
}

}  // namespace fc
