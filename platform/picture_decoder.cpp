// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <new>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/disk_file.h"

#if !defined(JCS_EXTENSIONS)
#error "the JPEG decoder needs libjpeg-turbo's extended colour spaces"
#endif

#include "core/pixel_format.h"

namespace fc {

namespace {

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

uint16_t ReadBe16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Skips a chain of GIF data sub-blocks starting at p; false when the data
// ends before the zero-length terminator.
bool SkipGifSubBlocks(const uint8_t* b, size_t n, size_t& p) {
  for (;;) {
    if (p >= n) return false;
    size_t len = b[p++];
    if (len == 0) return true;
    p += len;
  }
}

// Finds the first image descriptor: on success p is just past its ','.
bool FindGifImage(const uint8_t* b, size_t n, size_t& p) {
  if (n < 13) return false;
  p = 13;
  uint8_t screenFlags = b[10];
  if (screenFlags & 0x80) p += 3u << ((screenFlags & 7) + 1);
  for (;;) {
    if (p >= n) return false;
    uint8_t introducer = b[p++];
    if (introducer == 0x2C) return p + 9 <= n;
    if (introducer != 0x21) return false;  // trailer before any image, or no GIF at all
    if (++p > n) return false;
    if (!SkipGifSubBlocks(b, n, p)) return false;
  }
}

bool GifSize(const uint8_t* b, size_t n, int& width, int& height) {
  size_t p = 0;
  if (!FindGifImage(b, n, p)) return false;
  width = ReadLe16(b + p + 4);
  height = ReadLe16(b + p + 6);
  return true;
}

bool GifComplete(const uint8_t* b, size_t n) {
  if (n < 13) return false;
  size_t p = 13;
  uint8_t screenFlags = b[10];
  if (screenFlags & 0x80) p += 3u << ((screenFlags & 7) + 1);
  for (;;) {
    if (p >= n) return false;
    uint8_t introducer = b[p++];
    if (introducer == 0x21) {  // extension: label, then sub-blocks
      if (++p > n) return false;
      if (!SkipGifSubBlocks(b, n, p)) return false;
    } else if (introducer == 0x2C) {  // the first image: all we need
      if (p + 9 > n) return false;
      uint8_t imageFlags = b[p + 8];
      p += 9;
      if (imageFlags & 0x80) p += 3u << ((imageFlags & 7) + 1);
      if (p >= n) return false;
      ++p;  // LZW minimum code size
      return SkipGifSubBlocks(b, n, p);
    } else {
      return false;  // trailer before any image, or not GIF structure at all
    }
  }
}

bool JpegComplete(const uint8_t* b, size_t n) {
  // Walk the marker segments up to the first scan; the entropy-coded data
  // after it never holds 0xFF 0xD9 except as the end marker.
  size_t p = 2;
  size_t scan = 0;
  while (scan == 0) {
    if (p + 1 >= n || b[p] != 0xFF) return false;
    while (p + 1 < n && b[p + 1] == 0xFF) ++p;  // fill bytes
    if (p + 1 >= n) return false;
    uint8_t marker = b[p + 1];
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      p += 2;
      continue;
    }
    if (marker == 0xD9) return false;  // ends before any picture data
    if (p + 3 >= n) return false;
    size_t len = size_t(b[p + 2]) << 8 | b[p + 3];
    if (len < 2) return false;
    if (marker == 0xDA) scan = p;
    p += 2 + len;
    if (p > n) return false;
  }
  for (size_t i = n - 1; i > scan + 1; --i) {
    if (b[i] == 0xD9 && b[i - 1] == 0xFF) return true;
  }
  return false;
}

// The frame header (SOF0 to SOF15, less the table markers that share the
// range) of the first frame.
bool JpegSize(const uint8_t* b, size_t n, int& width, int& height) {
  size_t p = 2;
  for (;;) {
    if (p + 1 >= n || b[p] != 0xFF) return false;
    while (p + 1 < n && b[p + 1] == 0xFF) ++p;
    if (p + 1 >= n) return false;
    uint8_t marker = b[p + 1];
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      p += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA || p + 3 >= n) return false;  // no frame before the scan
    size_t len = size_t(b[p + 2]) << 8 | b[p + 3];
    if (len < 2) return false;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (len < 8 || p + 9 > n) return false;
      height = ReadBe16(b + p + 5);
      width = ReadBe16(b + p + 7);
      return true;
    }
    p += 2 + len;
  }
}

// The bitmap header's fields that size the pixels. Windows headers (40
// bytes and more) and the OS/2 2.x header (64 bytes) hold 32-bit sizes, the
// OS/2 1.x header (12 bytes) 16-bit ones.
struct BmpHeader {
  uint32_t pixelOffset = 0;
  int64_t width = 0;
  int64_t height = 0;  // made positive: a negative one only means top-down rows
  uint32_t bits = 0;
  uint32_t compression = 0;
};

bool ReadBmpHeader(const uint8_t* b, size_t n, BmpHeader& h) {
  if (n < 18 || b[0] != 'B' || b[1] != 'M') return false;
  h.pixelOffset = ReadLe32(b + 10);
  const uint32_t headerSize = ReadLe32(b + 14);
  if (headerSize == 12) {
    if (n < 26) return false;
    h.width = ReadLe16(b + 18);
    h.height = ReadLe16(b + 20);
    h.bits = ReadLe16(b + 24);
    h.compression = 0;
    return true;
  }
  if (headerSize < 16 || n < 30) return false;
  h.width = int32_t(ReadLe32(b + 18));
  h.height = int32_t(ReadLe32(b + 22));
  if (h.height < 0) h.height = -h.height;
  h.bits = ReadLe16(b + 28);
  h.compression = headerSize >= 20 && n >= 34 ? ReadLe32(b + 30) : 0;
  return true;
}

bool SizeWithinCap(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= int64_t(kMaxPicturePixels) &&
         height <= int64_t(kMaxPicturePixels) && uint64_t(width) * uint64_t(height) <= kMaxPicturePixels;
}

bool BmpComplete(const uint8_t* b, size_t n) {
  BmpHeader h;
  if (!ReadBmpHeader(b, n, h)) return false;
  if (!SizeWithinCap(h.width, h.height) || h.bits == 0 || h.bits > 32) return false;
  const uint32_t headerSize = ReadLe32(b + 14);
  if (headerSize < 40) return h.pixelOffset < n;  // OS/2 header: the library checks its rows
  if (h.compression != 0 && h.compression != 3) return h.pixelOffset < n;  // run-length data
  // Both factors are capped above (2^26 pixels a side, 32 bits a pixel), so
  // none of this can overflow.
  const uint64_t rowBytes = (uint64_t(h.width) * h.bits + 31) / 32 * 4;
  return uint64_t(h.pixelOffset) + rowBytes * uint64_t(h.height) <= uint64_t(n);
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// ---- JPEG through libjpeg-turbo ----

// The library reports errors through the error manager and must not return
// to its caller afterwards: the handler jumps back to the decoder's call.
struct JpegErrors {
  jpeg_error_mgr pub;  // first, so that the library's pointer is also ours
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegFail(j_common_ptr info) {
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
  errors->pub.format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// The library carries on after warnings, patching a cut or damaged scan
// with grey; a picture like that must not reach the screen. Only the two
// notes about unusual headers leave the pixels as they should be.
void JpegMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace output
  const int code = info->err->msg_code;
  if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) return;
  JpegFail(info);
}

void JpegQuiet(j_common_ptr) {}

// Rows handed over per call: a few rows of 32-bit pixels stay in the cache
// while they are packed into the destination.
constexpr JDIMENSION kJpegStripRows = 4;


// Bytes r, g, b, x per pixel to RGB565. The library's own colour conversion
// to RGB565 is plain C; its vectorised conversion to 32-bit pixels plus this
// pack is the faster way to the same values (PackRgb565, four at a time).
void PackRgbxRow(const JSAMPLE* __restrict in, uint16_t* __restrict out, JDIMENSION count) {
  JDIMENSION i = 0;
#if defined(__SSE2__)
  // As little-endian words the pixels read 0xXXBBGGRR. Each result is built
  // in the top half of its word, so the signed narrowing keeps it exactly.
  const __m128i redBits = _mm_set1_epi32(0xF8);
  const __m128i greenBits = _mm_set1_epi32(0xFC00);
  const __m128i blueBits = _mm_set1_epi32(0xF80000);
  auto four = [&](__m128i v) {
    __m128i r = _mm_slli_epi32(_mm_and_si128(v, redBits), 24);
    __m128i g = _mm_slli_epi32(_mm_and_si128(v, greenBits), 11);
    __m128i b = _mm_srli_epi32(_mm_and_si128(v, blueBits), 3);
    return _mm_srai_epi32(_mm_or_si128(_mm_or_si128(r, g), b), 16);
  };
  for (; i + 8 <= count; i += 8) {
    __m128i lo = four(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + size_t(i) * 4)));
    __m128i hi = four(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + size_t(i) * 4 + 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(lo, hi));
  }
#endif
  for (; i < count; ++i) {
    const JSAMPLE* p = in + size_t(i) * 4;
    out[i] = PackRgb565(p[0], p[1], p[2]);
  }
}

// Four-channel pictures have always come out as the library's CMYK bytes
// read as blue, green, red; they still do.
void PackCmykRow(const JSAMPLE* __restrict in, uint16_t* __restrict out, JDIMENSION count) {
  for (JDIMENSION i = 0; i < count; ++i, in += 4) out[i] = PackRgb565(in[2], in[1], in[0]);
}

}  // namespace

struct JpegRgb565Decoder::State {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  const uint8_t* bytes = nullptr;
  size_t count = 0;
  bool created = false;
  bool headerRead = false;
  bool decoded = false;
  bool cmyk = false;
};

JpegRgb565Decoder::JpegRgb565Decoder(const uint8_t* bytes, size_t count) : state_(new State()) {
  state_->bytes = bytes;
  state_->count = count;
}

JpegRgb565Decoder::~JpegRgb565Decoder() {
  if (state_->created) jpeg_destroy_decompress(&state_->info);
}

// Only plain data lives in these two functions' frames: the error handler
// jumps back into them from inside the library.
bool JpegRgb565Decoder::ReadHeader(std::string* error) {
  State& s = *state_;
  if (s.created) {
    SetError(error, "JPEG headers already read");
    return false;
  }
  if (SniffPictureFormat(s.bytes, s.count) != PictureFormat::Jpeg) {
    SetError(error, "not a JPEG picture");
    return false;
  }
  if (!JpegComplete(s.bytes, s.count)) {
    SetError(error, "picture data is cut short");
    return false;
  }
  s.info.err = jpeg_std_error(&s.errors.pub);
  s.errors.pub.error_exit = JpegFail;
  s.errors.pub.emit_message = JpegMessage;
  s.errors.pub.output_message = JpegQuiet;
  s.created = true;  // destroying a half-made decoder is safe
  if (setjmp(s.errors.jump)) {
    SetError(error, s.errors.message);
    return false;
  }
  jpeg_create_decompress(&s.info);
  jpeg_mem_src(&s.info, s.bytes, static_cast<unsigned long>(s.count));
  jpeg_read_header(&s.info, TRUE);
  s.cmyk = s.info.num_components == 4;
  s.info.out_color_space = s.cmyk ? JCS_CMYK : JCS_EXT_RGBX;
  // Accurate integer transform and smooth chroma upsampling, as pictures
  // have always been decoded.
  s.info.dct_method = JDCT_ISLOW;
  s.info.do_fancy_upsampling = TRUE;
  jpeg_calc_output_dimensions(&s.info);
  if (!SizeWithinCap(s.info.output_width, s.info.output_height)) {
    SetError(error, "picture is too large");
    return false;
  }
  width_ = int(s.info.output_width);
  height_ = int(s.info.output_height);
  s.headerRead = true;
  return true;
}

bool JpegRgb565Decoder::DecodeInto(uint16_t* pixels, size_t pitch, std::string* error) {
  State& s = *state_;
  if (!s.headerRead || s.decoded || !pixels) {
    SetError(error, "JPEG decoder not ready");
    return false;
  }
  s.decoded = true;
  if (setjmp(s.errors.jump)) {
    SetError(error, s.errors.message);
    return false;
  }
  jpeg_start_decompress(&s.info);
  const JDIMENSION width = s.info.output_width;
  // The library's vector colour conversion writes rows that start on a 16-
  // or 32-byte boundary with stores that bypass the cache, and the pack
  // would then read them back from memory; rows 4 bytes past the boundary
  // stay in the cache.
  JSAMPARRAY strip = s.info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&s.info), JPOOL_IMAGE,
                                              width * 4 + 4, kJpegStripRows);
  for (JDIMENSION i = 0; i < kJpegStripRows; ++i) strip[i] += 4;
  while (s.info.output_scanline < s.info.output_height) {
    const JDIMENSION first = s.info.output_scanline;
    const JDIMENSION rows = jpeg_read_scanlines(&s.info, strip, kJpegStripRows);
    if (rows == 0) {
      SetError(error, "JPEG decoder stopped early");
      return false;
    }
    for (JDIMENSION i = 0; i < rows; ++i) {
      uint16_t* out = pixels + size_t(first + i) * pitch;
      if (s.cmyk) {
        PackCmykRow(strip[i], out, width);
      } else {
        PackRgbxRow(strip[i], out, width);
      }
    }
  }
  jpeg_finish_decompress(&s.info);
  return true;
}

// ---- GIF through giflib ----

namespace {

// What giflib reads from: the bytes in memory and its position in them.
struct GifSource {
  const uint8_t* bytes = nullptr;
  size_t count = 0;
  size_t position = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int wanted) {
  auto* s = static_cast<GifSource*>(gif->UserData);
  if (wanted <= 0) return 0;
  size_t n = std::min(size_t(wanted), s->count - s->position);
  std::memcpy(out, s->bytes + s->position, n);
  s->position += n;
  return int(n);
}

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "GIF decoder failure";
}

}  // namespace

struct GifRgb565Decoder::State {
  const uint8_t* bytes = nullptr;
  size_t count = 0;
  GifSource source;
  GifFileType* gif = nullptr;
  bool headerRead = false;
  bool decoded = false;
  std::array<uint8_t, 768> palette{};  // r, g, b; black past the GIF's own entries
  uint16_t palette565[256] = {};
};

GifRgb565Decoder::GifRgb565Decoder(const uint8_t* bytes, size_t count) : state_(new State()) {
  state_->bytes = bytes;
  state_->count = count;
}

GifRgb565Decoder::~GifRgb565Decoder() {
  if (state_->gif) DGifCloseFile(state_->gif, nullptr);
}

bool GifRgb565Decoder::ReadHeader(std::string* error) {
  State& s = *state_;
  if (s.gif || s.headerRead) {
    SetError(error, "GIF headers already read");
    return false;
  }
  if (SniffPictureFormat(s.bytes, s.count) != PictureFormat::Gif) {
    SetError(error, "not a GIF picture");
    return false;
  }
  if (!GifComplete(s.bytes, s.count)) {
    SetError(error, "picture data is cut short");
    return false;
  }
  int code = 0;
  if (!GifSize(s.bytes, s.count, width_, height_) || !SizeWithinCap(width_, height_)) {
    SetError(error, "picture is empty or too large");
    return false;
  }
  s.source = GifSource{s.bytes, s.count, 0};
  s.gif = DGifOpen(&s.source, ReadGifBytes, &code);
  if (!s.gif) {
    SetError(error, GifError(code));
    return false;
  }
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(s.gif, &type) == GIF_ERROR) {
      SetError(error, GifError(s.gif->Error));
      return false;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
    if (type != EXTENSION_RECORD_TYPE) {
      SetError(error, "GIF holds no image");
      return false;
    }
    int label = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(s.gif, &label, &block) == GIF_ERROR) {
      SetError(error, GifError(s.gif->Error));
      return false;
    }
    while (block) {
      if (DGifGetExtensionNext(s.gif, &block) == GIF_ERROR) {
        SetError(error, GifError(s.gif->Error));
        return false;
      }
    }
  }
  if (DGifGetImageDesc(s.gif) == GIF_ERROR) {
    SetError(error, GifError(s.gif->Error));
    return false;
  }
  if (s.gif->Image.Width != width_ || s.gif->Image.Height != height_) {
    SetError(error, "GIF image header damaged");
    return false;
  }
  const ColorMapObject* map = s.gif->Image.ColorMap ? s.gif->Image.ColorMap : s.gif->SColorMap;
  const int colours = map ? std::min(map->ColorCount, 256) : 0;
  for (int i = 0; i < colours; ++i) {
    const GifColorType& c = map->Colors[i];
    s.palette[size_t(i) * 3] = c.Red;
    s.palette[size_t(i) * 3 + 1] = c.Green;
    s.palette[size_t(i) * 3 + 2] = c.Blue;
    s.palette565[i] = PackRgb565(c.Red, c.Green, c.Blue);
  }
  s.headerRead = true;
  return true;
}

bool GifRgb565Decoder::DecodeRows(void (*row)(void* target, int y, const uint8_t* indices),
                                  void* target, std::string* error) {
  State& s = *state_;
  if (!s.headerRead || s.decoded || !target) {
    SetError(error, "GIF decoder not ready");
    return false;
  }
  s.decoded = true;
  std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[size_t(width_)]);
  if (!line) {
    SetError(error, "out of memory");
    return false;
  }
  // An interlaced image stores every 8th row from 0, every 8th from 4, every
  // 4th from 2, then every 2nd from 1.
  static constexpr int kFirst[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  const bool interlaced = s.gif->Image.Interlace;
  for (int pass = interlaced ? 0 : 3; pass < 4; ++pass) {
    const int first = interlaced ? kFirst[pass] : 0;
    const int step = interlaced ? kStep[pass] : 1;
    for (int y = first; y < height_; y += step) {
      if (DGifGetLine(s.gif, line.get(), width_) == GIF_ERROR) {
        SetError(error, GifError(s.gif->Error));
        return false;
      }
      row(target, y, line.get());
    }
  }
  return true;
}

bool GifRgb565Decoder::DecodeInto(uint16_t* pixels, size_t pitch, std::string* error) {
  struct Target {
    uint16_t* pixels;
    size_t pitch;
    int width;
    const uint16_t* palette;
  } target{pixels, pitch, width_, state_->palette565};
  return DecodeRows(
      [](void* t, int y, const uint8_t* indices) {
        const Target& d = *static_cast<Target*>(t);
        uint16_t* __restrict out = d.pixels + size_t(y) * d.pitch;
        for (int i = 0; i < d.width; ++i) out[i] = d.palette[indices[i]];
      },
      pixels ? &target : nullptr, error);
}

bool GifRgb565Decoder::DecodeIndexedInto(uint8_t* pixels, size_t pitch, uint8_t* palette,
                                         std::string* error) {
  struct Target {
    uint8_t* pixels;
    size_t pitch;
    int width;
  } target{pixels, pitch, width_};
  if (palette) std::memcpy(palette, state_->palette.data(), state_->palette.size());
  return DecodeRows(
      [](void* t, int y, const uint8_t* indices) {
        const Target& d = *static_cast<Target*>(t);
        std::memcpy(d.pixels + size_t(y) * d.pitch, indices, size_t(d.width));
      },
      pixels && palette ? &target : nullptr, error);
}

bool ReadPictureSize(const uint8_t* bytes, size_t count, int& width, int& height) {
  width = height = 0;
  switch (SniffPictureFormat(bytes, count)) {
    case PictureFormat::Gif: return GifSize(bytes, count, width, height);
    case PictureFormat::Jpeg: return JpegSize(bytes, count, width, height);
    case PictureFormat::Bmp: {
      BmpHeader h;
      if (!ReadBmpHeader(bytes, count, h)) return false;
      width = int(std::clamp<int64_t>(h.width, INT32_MIN, INT32_MAX));
      height = int(std::clamp<int64_t>(h.height, INT32_MIN, INT32_MAX));
      return true;
    }
    case PictureFormat::Unknown: break;
  }
  return false;
}

PictureFormat SniffPictureFormat(const uint8_t* bytes, size_t count) {
  if (!bytes) return PictureFormat::Unknown;
  if (count >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0))
    return PictureFormat::Gif;
  if (count >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return PictureFormat::Jpeg;
  if (count >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return PictureFormat::Bmp;
  return PictureFormat::Unknown;
}

bool PictureLooksComplete(PictureFormat format, const uint8_t* bytes, size_t count) {
  switch (format) {
    case PictureFormat::Gif: return GifComplete(bytes, count);
    case PictureFormat::Jpeg: return JpegComplete(bytes, count);
    case PictureFormat::Bmp: return BmpComplete(bytes, count);
    case PictureFormat::Unknown: break;
  }
  return false;
}

// Takes over a surface from the decoder library and exposes it in one of the
// three layouts, converting the rare other ones (1- and 4-bit bitmaps, 16-bit
// bitmaps) once.
class PictureSurfaceWrapper {
 public:
  static std::unique_ptr<DecodedPicture> Wrap(SDL_Surface* surface, std::string* error) {
    uint32_t format = surface->format->format;
    bool direct = format == SDL_PIXELFORMAT_INDEX8 || format == SDL_PIXELFORMAT_RGB24 ||
                  format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (!direct || SDL_MUSTLOCK(surface)) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
      SDL_FreeSurface(surface);
      if (!converted) {
        SetError(error, SDL_GetError());
        return nullptr;
      }
      surface = converted;
      format = SDL_PIXELFORMAT_RGB24;
    }
    std::unique_ptr<DecodedPicture> picture(new DecodedPicture());
    picture->surface_ = surface;
    picture->width_ = surface->w;
    picture->height_ = surface->h;
    picture->pitch_ = surface->pitch;
    picture->pixels_ = static_cast<const uint8_t*>(surface->pixels);
    if (format == SDL_PIXELFORMAT_INDEX8) {
      picture->layout_ = PixelLayout::Indexed8;
      const SDL_Palette* palette = surface->format->palette;
      int colours = palette ? palette->ncolors : 0;
      if (colours > 256) colours = 256;
      for (int i = 0; i < colours; ++i) {
        picture->palette_[i * 3] = palette->colors[i].r;
        picture->palette_[i * 3 + 1] = palette->colors[i].g;
        picture->palette_[i * 3 + 2] = palette->colors[i].b;
      }
    } else if (format == SDL_PIXELFORMAT_RGB24) {
      picture->layout_ = PixelLayout::Rgb24;
    } else {
      picture->layout_ = PixelLayout::Xrgb32;
    }
    return picture;
  }
};

DecodedPicture::~DecodedPicture() { SDL_FreeSurface(static_cast<SDL_Surface*>(surface_)); }

std::unique_ptr<DecodedPicture> DecodePicture(const uint8_t* bytes, size_t count,
                                              std::string* error) {
  PictureFormat format = SniffPictureFormat(bytes, count);
  if (format == PictureFormat::Unknown) {
    SetError(error, "not a GIF, JPEG or BMP picture");
    return nullptr;
  }
  if (!PictureLooksComplete(format, bytes, count)) {
    SetError(error, "picture data is cut short");
    return nullptr;
  }
  if (count > size_t(INT32_MAX)) {
    SetError(error, "picture data too large");
    return nullptr;
  }
  int width = 0, height = 0;
  if (!ReadPictureSize(bytes, count, width, height) || !SizeWithinCap(width, height)) {
    SetError(error, "picture is empty or too large");
    return nullptr;
  }
  if (format == PictureFormat::Gif) {
    GifRgb565Decoder gif(bytes, count);
    if (!gif.ReadHeader(error)) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    if (!surface) {
      SetError(error, SDL_GetError());
      return nullptr;
    }
    std::array<uint8_t, 768> palette{};
    if (!gif.DecodeIndexedInto(static_cast<uint8_t*>(surface->pixels), size_t(surface->pitch),
                               palette.data(), error)) {
      SDL_FreeSurface(surface);
      return nullptr;
    }
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i)
      colours[i] = SDL_Color{palette[size_t(i) * 3], palette[size_t(i) * 3 + 1], palette[size_t(i) * 3 + 2], 255};
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
    return PictureSurfaceWrapper::Wrap(surface, error);
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(count));
  if (!rw) {
    SetError(error, SDL_GetError());
    return nullptr;
  }
  const char* type = format == PictureFormat::Jpeg ? "JPG" : "BMP";
  SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, type);
  if (!surface) {
    SetError(error, IMG_GetError());
    return nullptr;
  }
  return PictureSurfaceWrapper::Wrap(surface, error);
}

std::unique_ptr<DecodedPicture> DecodeBitmapFile(const std::string& path, std::string* error) {
  // A 32-bit bitmap at the pixel cap, with room for its headers and palette.
  constexpr size_t kMaxBitmapFileBytes = kMaxPicturePixels * 4 + (size_t(1) << 16);
  std::unique_ptr<char[]> block;
  size_t size = 0;
  if (ReadDiskFile(path, kMaxBitmapFileBytes, block, size) != DiskFileStatus::Ok || size == 0) {
    SetError(error, "cannot read " + path);
    return nullptr;
  }
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(block.get());
  if (SniffPictureFormat(bytes, size) != PictureFormat::Bmp) {
    SetError(error, path + " is not a bitmap");
    return nullptr;
  }
  return DecodePicture(bytes, size, error);
}

}  // namespace fc
