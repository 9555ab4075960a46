// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoder behind the image loaders (gfx/image_decoders.h): GIF
// (first frame, through giflib), JPEG and Windows bitmaps, recognised by
// their content, not by the name they were stored under. DecodePicture hands
// back the decoded pixels in one of three plain layouts for the display to
// turn into RGB565; JPEG and GIF, the formats of the game's pictures, also
// decode straight into RGB565 rows through JpegRgb565Decoder and
// GifRgb565Decoder, which the display uses for them. Every path reads the
// picture's size from its header first and refuses one over
// kMaxPicturePixels before anything is allocated for it.
// Game thread (under the display lock, like every image creation).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fc {

enum class PictureFormat { Unknown, Gif, Jpeg, Bmp };

// Looks at the first bytes only.
PictureFormat SniffPictureFormat(const uint8_t* bytes, size_t count);

// The largest picture anything decodes, in pixels (128 MiB as RGB565): a
// damaged header must not ask for a giant allocation.
constexpr size_t kMaxPicturePixels = size_t(1) << 26;

// The width and height a GIF (its first image), JPEG (its frame header) or
// BMP (Windows, OS/2 and run-length headers alike) says it has, read from
// the header alone, before anything is decoded. False when no such header
// is there; the sizes may still be zero or huge, for the caller to refuse.
bool ReadPictureSize(const uint8_t* bytes, size_t count, int& width, int& height);

// True when the data holds a complete picture of its format as far as the
// first frame reaches: the GIF's first image runs to its block terminator,
// the JPEG has its end marker after the first scan, the bitmap's pixels fit.
// The decoder library accepts some cut files silently (a JPEG cut in its scan
// comes out grey at the bottom), so this is what rejects them.
bool PictureLooksComplete(PictureFormat format, const uint8_t* bytes, size_t count);

enum class PixelLayout {
  Indexed8,  // one byte per pixel into palette (r, g, b triples)
  Rgb24,     // bytes r, g, b
  Xrgb32,    // native 32-bit words 0x??RRGGBB; the top byte is ignored
};

class DecodedPicture;

// Decodes JPEG data into RGB565 rows the caller provides, every channel kept
// to its top 5, 6 and 5 bits, the same pixels DecodePicture and the display
// make of it. The headers come first, so that the caller can make the
// destination at the picture's size. Cut or damaged data fails, including
// scans the library would patch up with grey and only warn about.
class JpegRgb565Decoder {
 public:
  // The bytes must stay valid while the decoder lives.
  JpegRgb565Decoder(const uint8_t* bytes, size_t count);
  ~JpegRgb565Decoder();
  JpegRgb565Decoder(const JpegRgb565Decoder&) = delete;
  JpegRgb565Decoder& operator=(const JpegRgb565Decoder&) = delete;

  // Checks the structure and reads the headers; false (with a reason in
  // *error when given) when the data is no complete JPEG or the picture is
  // over kMaxPicturePixels.
  bool ReadHeader(std::string* error = nullptr);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Once, after ReadHeader: decodes row y to pixels + y * pitch (in pixels).
  // A pitch of 0 decodes every row over the first, which checks the whole
  // picture with a single row of memory. False for damaged data; rows
  // written until then keep what they got.
  bool DecodeInto(uint16_t* pixels, size_t pitch, std::string* error = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
  int width_ = 0;
  int height_ = 0;
};

// Decodes the first image of GIF data into RGB565 rows the caller provides,
// through its palette (the transparent entry keeps its colour, indices past
// the palette are black), the same pixels DecodePicture and the display make
// of it. Used like JpegRgb565Decoder.
class GifRgb565Decoder {
 public:
  // The bytes must stay valid while the decoder lives.
  GifRgb565Decoder(const uint8_t* bytes, size_t count);
  ~GifRgb565Decoder();
  GifRgb565Decoder(const GifRgb565Decoder&) = delete;
  GifRgb565Decoder& operator=(const GifRgb565Decoder&) = delete;

  // Checks the structure, reads the headers up to the first image and
  // refuses a picture over kMaxPicturePixels.
  bool ReadHeader(std::string* error = nullptr);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // As JpegRgb565Decoder::DecodeInto.
  bool DecodeInto(uint16_t* pixels, size_t pitch, std::string* error = nullptr);
  // The same rows as palette indices, with the palette (768 bytes r, g, b).
  bool DecodeIndexedInto(uint8_t* pixels, size_t pitch, uint8_t* palette, std::string* error = nullptr);

 private:
  struct State;
  bool DecodeRows(void (*row)(void* target, int y, const uint8_t* indices), void* target,
                  std::string* error);
  std::unique_ptr<State> state_;
  int width_ = 0;
  int height_ = 0;
};

// Decodes GIF, JPEG or BMP data held in memory. Null (with a reason in
// *error when given) for any other content, cut data, a picture whose
// header says it is empty or over kMaxPicturePixels, or a decoder failure.
std::unique_ptr<DecodedPicture> DecodePicture(const uint8_t* bytes, size_t count,
                                              std::string* error = nullptr);

// Reads a Windows bitmap file from disk: a regular file only, of at most
// what a bitmap at the pixel cap needs.
std::unique_ptr<DecodedPicture> DecodeBitmapFile(const std::string& path,
                                                 std::string* error = nullptr);

// A decoded picture. The pixels stay valid as long as the object lives.
class DecodedPicture {
 public:
  ~DecodedPicture();
  DecodedPicture(const DecodedPicture&) = delete;
  DecodedPicture& operator=(const DecodedPicture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelLayout Layout() const { return layout_; }
  const uint8_t* Row(int y) const { return pixels_ + static_cast<size_t>(y) * pitch_; }
  // 256 entries of r, g, b; entries past the picture's own palette are black.
  // Palette alpha is never looked at: a GIF's transparent entry keeps its
  // colour, so the game's magenta stays magenta.
  const std::array<uint8_t, 768>& Palette() const { return palette_; }

 private:
  friend class PictureSurfaceWrapper;
  DecodedPicture() = default;

  void* surface_ = nullptr;  // the library's own surface, freed with the object
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  PixelLayout layout_ = PixelLayout::Rgb24;
  const uint8_t* pixels_ = nullptr;
  std::array<uint8_t, 768> palette_{};
};

}  // namespace fc
