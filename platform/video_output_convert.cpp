// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/video_output_convert.h"

#include <SDL.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FC_X86 1
#endif

namespace fc {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// v * 255 / 31 and v * 255 / 63 rounded, by multiply and shift (exact for
// every 5- and 6-bit value, and never above 16 bits on the way).
inline uint32_t Widen5(uint32_t v) { return (v * 527 + 23) >> 6; }
// For v = 32: 32 * 259 + 33 = 8321, shifted down by 6 gives 130, and 32 * 255 / 63 is 129.5. The
// top value 63 gives 16350 >> 6 = 255.
inline uint32_t Widen6(uint32_t v) { return (v * 259 + 33) >> 6; }

// Magenta 0xF81F splits into 31, 0, 31 and becomes 0xFFFF00FF.
inline uint32_t Widen(uint16_t p) {
  return kOpaque | Widen5((p >> 11) & 0x1F) << 16 | Widen6((p >> 5) & 0x3F) << 8 | Widen5(p & 0x1F);
}

void ConvertPlain(const uint16_t* src, uint32_t* dst, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = Widen(src[i]);
}

inline uint32_t WidenSwapped(uint16_t p) {
  return kOpaque | Widen5(p & 0x1F) << 16 | Widen6((p >> 5) & 0x3F) << 8 | Widen5((p >> 11) & 0x1F);
}

#if FC_X86

// Per 16-bit lane: blue | green << 8 and red | 0xFF00, which interleaved are
// the little-endian bytes B, G, R, 0xFF of each pixel.
__attribute__((target("sse2"))) inline void Split565Sse2(__m128i p, __m128i& bg, __m128i& ra) {
  const __m128i m5 = _mm_set1_epi16(0x1F), m6 = _mm_set1_epi16(0x3F);
  // Red needs no mask: the logical shift by 11 leaves just its five bits.
  __m128i r = _mm_srli_epi16(p, 11);
  __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), m6);
  __m128i b = _mm_and_si128(p, m5);
  const __m128i k5 = _mm_set1_epi16(527), c5 = _mm_set1_epi16(23), k6 = _mm_set1_epi16(259), c6 = _mm_set1_epi16(33);
  r = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(r, k5), c5), 6);
  g = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(g, k6), c6), 6);
  b = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(b, k5), c5), 6);
  bg = _mm_or_si128(b, _mm_slli_epi16(g, 8));
  ra = _mm_or_si128(r, _mm_set1_epi16(static_cast<short>(0xFF00)));
}

// Eight pixels are read at once and written as two stores of four. The target attribute lets the
// compiler use these instructions in this function alone, so it may run only where
// ConvertKernelSupported agrees.
__attribute__((target("sse2"))) void ConvertSse2(const uint16_t* src, uint32_t* dst, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128i bg, ra;
    Split565Sse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), bg, ra);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_unpackhi_epi16(bg, ra));
  }
  // At most 7 pixels are left here; a count of 0 does nothing.
  ConvertPlain(src + i, dst + i, count - i);
}

__attribute__((target("avx2"))) void ConvertAvx2(const uint16_t* src, uint32_t* dst, size_t count) {
  const __m256i m5 = _mm256_set1_epi16(0x1F), m6 = _mm256_set1_epi16(0x3F);
  const __m256i alpha = _mm256_set1_epi16(static_cast<short>(0xFF00));
  const __m256i k5 = _mm256_set1_epi16(527), c5 = _mm256_set1_epi16(23);
  const __m256i k6 = _mm256_set1_epi16(259), c6 = _mm256_set1_epi16(33);
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i r = _mm256_srli_epi16(p, 11);
    __m256i g = _mm256_and_si256(_mm256_srli_epi16(p, 5), m6);
    __m256i b = _mm256_and_si256(p, m5);
    r = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(r, k5), c5), 6);
    g = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(g, k6), c6), 6);
    b = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(b, k5), c5), 6);
    const __m256i bg = _mm256_or_si256(b, _mm256_slli_epi16(g, 8));
    const __m256i ra = _mm256_or_si256(r, alpha);
    // The unpacks work inside each 128-bit half: pixels 0-3 and 8-11, then
    // 4-7 and 12-15; the permutes put them back in order.
    const __m256i lo = _mm256_unpacklo_epi16(bg, ra), hi = _mm256_unpackhi_epi16(bg, ra);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  // Up to 15 pixels remain. A row of 47 goes as 32 pixels here, 8 in the SSE2 loop and 7 in the
  // plain one.
  ConvertSse2(src + i, dst + i, count - i);
}

#endif

}  // namespace

void Rgb565ToXbgr8888(const uint16_t* src, uint32_t* dst, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = WidenSwapped(src[i]);
}

// Asks the running CPU, not the build. Outside x86 only Plain is supported.
bool ConvertKernelSupported(ConvertKernel kernel) {
  switch (kernel) {
    case ConvertKernel::Plain: return true;
#if FC_X86
    case ConvertKernel::Sse2: return __builtin_cpu_supports("sse2");
    case ConvertKernel::Avx2: return __builtin_cpu_supports("avx2");
#else
    default: return false;
#endif
  }
  return false;
}

// The CPU is asked on the first call only; the static's initialisation is thread-safe, so
// concurrent first calls agree.
ConvertKernel BestConvertKernel() {
  static const ConvertKernel best = ConvertKernelSupported(ConvertKernel::Avx2)   ? ConvertKernel::Avx2
                                    : ConvertKernelSupported(ConvertKernel::Sse2) ? ConvertKernel::Sse2
                                                                                  : ConvertKernel::Plain;
  return best;
}

const char* ConvertKernelName(ConvertKernel kernel) {
  switch (kernel) {
    case ConvertKernel::Plain: return "plain";
    case ConvertKernel::Sse2: return "SSE2";
    case ConvertKernel::Avx2: return "AVX2";
  }
  return "?";
}

void Rgb565ToXrgb8888(const uint16_t* src, uint32_t* dst, size_t count, ConvertKernel kernel) {
#if FC_X86
  if (kernel == ConvertKernel::Avx2) return ConvertAvx2(src, dst, count);
  if (kernel == ConvertKernel::Sse2) return ConvertSse2(src, dst, count);
#else
  (void)kernel;  // only the plain loop off x86
#endif
  ConvertPlain(src, dst, count);
}

bool Rgb565RowsToXrgb8888WithSdl(const uint16_t* src, size_t srcPitchBytes, uint32_t* dst,
                                 size_t dstPitchBytes, int width, int height) {
  // ARGB8888 makes SDL fill the top byte as opaque alpha, matching the kernels' 0xFF.
  return SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB565, src, int(srcPitchBytes),
                           SDL_PIXELFORMAT_ARGB8888, dst, int(dstPitchBytes)) == 0;
}

}  // namespace fc
