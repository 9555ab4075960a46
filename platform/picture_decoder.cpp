#include "platform/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace fc {

namespace {

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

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

bool BmpComplete(const uint8_t* b, size_t n) {
  if (n < 26) return false;
  uint32_t pixelOffset = ReadLe32(b + 10);
  uint32_t headerSize = ReadLe32(b + 14);
  if (headerSize < 40) return pixelOffset < n;  // old OS/2 header: the library checks its rows
  if (n < 34) return false;
  int64_t width = int32_t(ReadLe32(b + 18));
  int64_t height = int32_t(ReadLe32(b + 22));
  uint16_t bits = ReadLe16(b + 28);
  uint32_t compression = ReadLe32(b + 30);
  if (width <= 0 || height == 0 || bits == 0) return false;
  if (height < 0) height = -height;
  if (compression != 0 && compression != 3) return pixelOffset < n;  // run-length data
  int64_t rowBytes = (width * bits + 31) / 32 * 4;
  return int64_t(pixelOffset) + rowBytes * height <= int64_t(n);
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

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
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(count));
  if (!rw) {
    SetError(error, SDL_GetError());
    return nullptr;
  }
  const char* type = format == PictureFormat::Gif ? "GIF" : format == PictureFormat::Jpeg ? "JPG" : "BMP";
  SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, type);
  if (!surface) {
    SetError(error, IMG_GetError());
    return nullptr;
  }
  return PictureSurfaceWrapper::Wrap(surface, error);
}

std::unique_ptr<DecodedPicture> DecodeBitmapFile(const std::string& path, std::string* error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    SetError(error, SDL_GetError());
    return nullptr;
  }
  Sint64 size = SDL_RWsize(rw);
  if (size <= 0 || size > INT32_MAX) {
    SDL_RWclose(rw);
    SetError(error, "cannot read " + path);
    return nullptr;
  }
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(size)]);
  size_t got = SDL_RWread(rw, bytes.get(), 1, size_t(size));
  SDL_RWclose(rw);
  if (got != size_t(size) || SniffPictureFormat(bytes.get(), got) != PictureFormat::Bmp) {
    SetError(error, path + " is not a bitmap");
    return nullptr;
  }
  return DecodePicture(bytes.get(), got, error);
}

}  // namespace fc
