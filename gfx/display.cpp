// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/display.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/engine.h"
#include "core/pixel_format.h"
#include "core/ranked_mutex.h"
#include "gfx/gfx_parts.h"
#include "gfx/pixel_copy.h"
#include "platform/font_face.h"
#include "platform/message_box.h"
#include "platform/picture_decoder.h"
#include "platform/video_output.h"

namespace fc {

namespace {

// Pictures larger than this are refused rather than risk a giant allocation
// from a corrupt header; the decoders refuse the same from the header alone.
constexpr size_t kMaxSurfacePixels = kMaxPicturePixels;

struct KeyCacheEntry {
  COLORREF masked;
  uint16_t value;
};

// Measured once for the RGB565 layout every surface shares; the order is
// the look-up order.
constexpr KeyCacheEntry kKeyCache[3] = {
    {kKeyMagenta & kRgb565ColorMask, ColorToRgb565(kKeyMagenta & kRgb565ColorMask)},
    {0x000000, ColorToRgb565(0x000000)},
    {kKeyWhite & kRgb565ColorMask, ColorToRgb565(kKeyWhite & kRgb565ColorMask)},
};
static_assert(kKeyCache[0].value == 0xF81F && kKeyCache[1].value == 0x0000 &&
              kKeyCache[2].value == 0xFFFF);

bool RectInside(const SurfaceRect& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= width &&
         r.bottom <= height;
}

// Each channel's share of an RGB565 value, by table: three loads and two ORs
// a pixel, which keeps a 1280 x 610 background well under a millisecond.
struct ChannelTables {
  uint16_t red[256], green[256], blue[256];
  constexpr ChannelTables() : red(), green(), blue() {
    for (unsigned i = 0; i < 256; ++i) {
      red[i] = PackRgb565(i, 0, 0);
      green[i] = PackRgb565(0, i, 0);
      blue[i] = PackRgb565(0, 0, i);
    }
  }
};
constexpr ChannelTables kChannels;
static_assert(kChannels.red[255] + kChannels.blue[255] == 0xF81F);

// Converts one source row of the picture into RGB565, for the columns given
// by the column map (nearest pixel) or straight across when it is null.
void ConvertRow(const DecodedPicture& picture, const uint16_t* palette565, int sourceRow,
                const int* columns, int count, uint16_t* __restrict out) {
  const uint8_t* __restrict row = picture.Row(sourceRow);
  const ChannelTables& t = kChannels;
  switch (picture.Layout()) {
    case PixelLayout::Indexed8:
      if (columns) {
        for (int i = 0; i < count; ++i) out[i] = palette565[row[columns[i]]];
      } else {
        for (int i = 0; i < count; ++i) out[i] = palette565[row[i]];
      }
      break;
    case PixelLayout::Rgb24:
      if (columns) {
        for (int i = 0; i < count; ++i) {
          const uint8_t* p = row + size_t(columns[i]) * 3;
          out[i] = t.red[p[0]] | t.green[p[1]] | t.blue[p[2]];
        }
      } else {
        for (int i = 0; i < count; ++i, row += 3) out[i] = t.red[row[0]] | t.green[row[1]] | t.blue[row[2]];
      }
      break;
    case PixelLayout::Xrgb32:
      for (int i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, row + size_t(columns ? columns[i] : i) * 4, 4);
        out[i] = t.red[(v >> 16) & 0xFF] | t.green[(v >> 8) & 0xFF] | t.blue[v & 0xFF];
      }
      break;
  }
}

// JPEG (the level backgrounds, the largest pictures the game loads) and GIF
// (every sprite) decode straight into the new surface's rows, without a
// decoded copy. Decoder is JpegRgb565Decoder or GifRgb565Decoder.
template <typename Decoder>
int32_t CreateSurfaceFromDecoder(CDisplay& display, std::unique_ptr<DisplaySurface>& out,
                                 const uint8_t* bytes, size_t count) {
  std::string error;
  Decoder decoder(bytes, count);
  if (!decoder.ReadHeader(&error)) {
    LogLine("Picture not decoded: %s", error.c_str());
    return kDisplayFailure;
  }
  if (decoder.Width() & 1) {
    // The surface of an odd picture stops the game; damaged data still
    // fails plainly first, so it is decoded over a single row beforehand.
    std::unique_ptr<uint16_t[]> row(new (std::nothrow) uint16_t[size_t(decoder.Width())]);
    if (!row) return kDisplayOutOfMemory;
    if (!decoder.DecodeInto(row.get(), 0, &error)) {
      LogLine("Picture not decoded: %s", error.c_str());
      return kDisplayFailure;
    }
    return display.CreateSurface(out, decoder.Width(), decoder.Height());
  }
  std::unique_ptr<DisplaySurface> surface;
  int32_t result = display.CreateSurface(surface, decoder.Width(), decoder.Height());
  if (result != kDisplayOk) return result;
  if (!decoder.DecodeInto(surface->Pixels(), size_t(surface->Width()), &error)) {
    LogLine("Picture not decoded: %s", error.c_str());
    return kDisplayFailure;
  }
  out = std::move(surface);
  return kDisplayOk;
}

}  // namespace

namespace {
uint64_t g_pixelWrites = 0;  // display lock
std::atomic<bool> g_changedColumnsOnly{true};
}  // namespace

void SetChangedColumnsOnly(bool on) { g_changedColumnsOnly.store(on); }
bool ChangedColumnsOnly() { return g_changedColumnsOnly.load(std::memory_order_relaxed); }

uint64_t PixelWriteCount() {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  return g_pixelWrites;
}

void DisplaySurface::TrackWrites() {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (height_ <= 0) return;
  columnBlock_ = std::max(2, ((width_ + 63) / 64 + 1) & ~1);
  rows_.assign(size_t(height_), RowRecord{lastStamp_ = ++g_pixelWrites, 0, ~uint64_t(0)});
}

void DisplaySurface::MarkWritten(int top, int bottom, int left, int right) {
  if (rows_.empty()) return;
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  top = std::max(top, 0);
  bottom = std::min(bottom, height_);
  const uint64_t blocks = BlocksCovering(std::max(left, 0), std::min(right, width_), columnBlock_);
  if (top >= bottom || blocks == 0) return;
  const uint64_t stamp = lastStamp_ = ++g_pixelWrites;
  for (int y = top; y < bottom; ++y) MarkRow(rows_[size_t(y)], blocks, stamp);
}

void DisplaySurface::MarkBlocksWritten(int y, uint64_t blocks) {
  if (rows_.empty() || blocks == 0 || y < 0 || y >= height_) return;
  MarkRow(rows_[size_t(y)], blocks, lastStamp_ = ++g_pixelWrites);
}

void DisplaySurface::MarkRow(RowRecord& row, uint64_t blocks, uint64_t stamp) {
  if (row.stamp <= readUpTo_) {
    // Everything before was read: the blocks start again from this write.
    row.before = row.stamp;
    row.blocks = blocks;
  } else {
    row.blocks |= blocks;
  }
  row.stamp = stamp;
}

void DisplaySurface::NoteRead(uint64_t count) const {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  readUpTo_ = std::max(readUpTo_, count);
}

uint16_t KeyCacheValue(COLORREF colour) {
  COLORREF masked = colour & kRgb565ColorMask;
  for (const KeyCacheEntry& entry : kKeyCache)
    if (entry.masked == masked) return entry.value;
  return 0;
}

// ---- DisplaySurface --------------------------------------------------------

DisplaySurface::~DisplaySurface() {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  live_ = false;
  delete[] pixels_;
}

int32_t DisplaySurface::SetColorKey(COLORREF colour) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!live_) return kDisplayNoObject;
  transparent_ = true;
  keyColour_ = colour;
  keyValue_ = KeyCacheValue(colour);
  return kDisplayOk;
}

int32_t DisplaySurface::GetColorKey() const {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!live_ || !transparent_) return -1;
  return static_cast<int32_t>(keyColour_);
}

void DisplaySurface::ClearColorKey() {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  transparent_ = false;
}

int32_t DisplaySurface::DrawPicture(const DecodedPicture& picture, int x, int y, int width,
                                    int height) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!live_) return kDisplayNoObject;
  if (width <= 0 || height <= 0 || picture.Width() <= 0 || picture.Height() <= 0)
    return kDisplayBadArgument;
  uint16_t palette565[256];
  if (picture.Layout() == PixelLayout::Indexed8) {
    const auto& rgb = picture.Palette();
    for (int i = 0; i < 256; ++i) palette565[i] = PackRgb565(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
  }
  // The part of the target rectangle that lies on the surface.
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(width_, x + width), y1 = std::min(height_, y + height);
  if (x0 >= x1 || y0 >= y1) return kDisplayOk;
  const bool unscaled = width == picture.Width() && height == picture.Height();
  std::unique_ptr<int[]> columns;
  if (!unscaled || x0 != x) {
    columns.reset(new int[size_t(x1 - x0)]);
    for (int dx = x0; dx < x1; ++dx)
      columns[dx - x0] = int(int64_t(dx - x) * picture.Width() / width);
  }
  for (int dy = y0; dy < y1; ++dy) {
    int sourceRow = unscaled ? dy - y : int(int64_t(dy - y) * picture.Height() / height);
    ConvertRow(picture, palette565, sourceRow, columns.get(), x1 - x0,
               pixels_ + size_t(dy) * size_t(width_) + size_t(x0));
  }
  MarkWritten(y0, y1, x0, x1);
  return kDisplayOk;
}

int32_t DisplaySurface::DrawBitmap(const DecodedPicture& picture) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!live_) return kDisplayNoObject;
  return DrawPicture(picture, 0, 0, width_, height_);
}

int32_t DisplaySurface::DrawString(const FontFace* font, const char* text, int x, int y,
                                   uint32_t background, COLORREF colour) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!live_) return kDisplayNoObject;
  if (!text) return kDisplayBadArgument;
  const FontFace* face = font ? font : SystemFontFace();
  if (!face) return kDisplayFailure;
  if (background <= 0xFFFFFF) {
    int w = face->TextWidth(text);
    if (w < 0) return kDisplayFailure;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + face->Metrics().height);
    if (x0 < x1 && y0 < y1)
      FillPixels(pixels_ + size_t(y0) * size_t(width_) + size_t(x0), size_t(width_), x1 - x0, y1 - y0,
                 ColorToRgb565(background));
  }
  // Glyphs stay inside their cell's height; twice that is marked, to be sure.
  MarkWritten(y, int(std::min<int64_t>(int64_t(y) + 2 * int64_t(face->Metrics().height), height_)));
  if (face->DrawText(pixels_, width_, height_, width_, text, x, y, colour & 0xFF, (colour >> 8) & 0xFF,
                     (colour >> 16) & 0xFF) < 0)
    return kDisplayFailure;
  return kDisplayOk;
}

int32_t DisplaySurface::Fill(int x, int y, int width, int height, uint16_t value) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!live_) return kDisplayNoObject;
  if (x == 0 && y == 0 && width == 0 && height == 0) {
    width = width_;
    height = height_;
  }
  // In 64 bits: x + width must not overflow before the rectangle is judged.
  const int64_t right = int64_t(x) + width, bottom = int64_t(y) + height;
  if (x < 0 || y < 0 || width < 0 || height < 0 || right > width_ || bottom > height_)
    return kDisplayBadArgument;
  FillPixels(pixels_ + size_t(y) * size_t(width_) + size_t(x), size_t(width_), width, height, value);
  if (width > 0) MarkWritten(y, y + height, x, x + width);
  return kDisplayOk;
}

int32_t DisplaySurface::BltFastFrom(int x, int y, const DisplaySurface& source,
                                    const SurfaceRect& sourceRect) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  return CopyRectFrom(x, y, source, sourceRect, source.transparent_, source.keyValue_);
}

int32_t DisplaySurface::CopyRectFrom(int x, int y, const DisplaySurface& source,
                                     const SurfaceRect& sourceRect, bool keyed, uint16_t key) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!live_ || !source.live_) return kDisplayNoObject;
  if (!RectInside(sourceRect, source.width_, source.height_)) return kDisplayBadArgument;
  SurfaceRect target{x, y, x + sourceRect.Width(), y + sourceRect.Height()};
  if (!RectInside(target, width_, height_)) return kDisplayBadArgument;
  const uint16_t* from = source.pixels_ + size_t(sourceRect.top) * size_t(source.width_) + size_t(sourceRect.left);
  uint16_t* to = pixels_ + size_t(y) * size_t(width_) + size_t(x);
  if (keyed)
    CopyPixelsKeyed(from, size_t(source.width_), to, size_t(width_), sourceRect.Width(), sourceRect.Height(), key);
  else
    CopyPixels(from, size_t(source.width_), to, size_t(width_), sourceRect.Width(), sourceRect.Height());
  if (sourceRect.Width() > 0) MarkWritten(y, y + sourceRect.Height(), x, x + sourceRect.Width());
  return kDisplayOk;
}

int32_t DisplaySurface::BltFrom(const DisplaySurface& source, const SurfaceRect* sourceRect,
                                const SurfaceRect* destRect) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!live_ || !source.live_) return kDisplayNoObject;
  SurfaceRect from = sourceRect ? *sourceRect : SurfaceRect{0, 0, source.width_, source.height_};
  SurfaceRect to = destRect ? *destRect : SurfaceRect{0, 0, width_, height_};
  if (!RectInside(from, source.width_, source.height_) || !RectInside(to, width_, height_))
    return kDisplayBadArgument;
  if (from.Width() == 0 || from.Height() == 0 || to.Width() == 0 || to.Height() == 0) return kDisplayOk;
  if (from.Width() == to.Width() && from.Height() == to.Height())
    return CopyRectFrom(to.left, to.top, source, from, false, 0);
  std::unique_ptr<int[]> columns(new int[size_t(to.Width())]);
  for (int dx = 0; dx < to.Width(); ++dx)
    columns[dx] = from.left + int(int64_t(dx) * from.Width() / to.Width());
  for (int dy = 0; dy < to.Height(); ++dy) {
    int sy = from.top + int(int64_t(dy) * from.Height() / to.Height());
    const uint16_t* s = source.pixels_ + size_t(sy) * size_t(source.width_);
    uint16_t* d = pixels_ + size_t(to.top + dy) * size_t(width_) + size_t(to.left);
    for (int dx = 0; dx < to.Width(); ++dx) d[dx] = s[columns[dx]];
  }
  MarkWritten(to.top, to.bottom, to.left, to.right);
  return kDisplayOk;
}

int32_t DisplaySurface::DrawLine(int x1, int y1, int x2, int y2, COLORREF colour) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!live_) return kDisplayNoObject;
  if (width_ <= 0 || height_ <= 0) return kDisplayOk;
  const uint16_t value = ColorToRgb565(colour);
  // The line is cut to the surface before it is walked, so a line with ends
  // far outside costs no more than one across the surface, and no difference
  // of two coordinates can overflow. The end point itself is not drawn; a
  // cut end lies inside the surface and is.
  double t0 = 0.0, t1 = 1.0;
  const double fx = x1, fy = y1, ddx = double(x2) - x1, ddy = double(y2) - y1;
  auto cut = [&](double p, double q) {
    // The part where p * t <= q is kept.
    if (p == 0.0) return q >= 0.0;
    const double r = q / p;
    if (p < 0.0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
    return true;
  };
  if (!cut(-ddx, fx) || !cut(ddx, (width_ - 1) - fx) || !cut(-ddy, fy) || !cut(ddy, (height_ - 1) - fy))
    return kDisplayOk;
  const bool endCut = t1 < 1.0;
  const int ax = int(std::lround(fx + t0 * ddx)), ay = int(std::lround(fy + t0 * ddy));
  const int bx = endCut ? int(std::lround(fx + t1 * ddx)) : x2;
  const int by = endCut ? int(std::lround(fy + t1 * ddy)) : y2;
  auto plot = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[size_t(y) * size_t(width_) + size_t(x)] = value;
  };
  int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  int err = dx + dy;
  int x = ax, y = ay;
  while (x != bx || y != by) {
    plot(x, y);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  if (endCut) plot(bx, by);
  MarkWritten(std::min(ay, by), std::max(ay, by) + 1, std::min(ax, bx), std::max(ax, bx) + 1);
  return kDisplayOk;
}

int32_t DisplaySurface::Release() {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  live_ = false;
  return kDisplayOk;
}

// ---- CDisplay --------------------------------------------------------------

CDisplay::CDisplay() = default;

CDisplay::~CDisplay() { DestroyObjects(); }

int32_t CDisplay::DestroyObjects() {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  desktop_.reset();
  rowChanged_.clear();
  desktopWidth_ = desktopHeight_ = 0;
  return kDisplayOk;
}

int32_t CDisplay::CreateWindowedDisplay(int width, int height) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  DestroyObjects();
  if (width <= 0 || height <= 0) return kDisplayFailure;
  desktop_.reset(new (std::nothrow) uint16_t[size_t(width) * size_t(height)]());
  if (!desktop_) return kDisplayFailure;
  desktopWidth_ = width;
  desktopHeight_ = height;
  rowChanged_.assign(size_t(height), Span{0, width});
  // The new copy holds nothing yet: the first copy takes every row.
  copiedAt_ = 0;
  return kDisplayOk;
}

int32_t CDisplay::CreateSurface(std::unique_ptr<DisplaySurface>& out, int width, int height) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  out.reset();
  if (width <= 0 || height <= 0) return kDisplayBadArgument;
  if (size_t(width) * size_t(height) > kMaxSurfacePixels) return kDisplayOutOfMemory;
  uint16_t* pixels = new (std::nothrow) uint16_t[size_t(width) * size_t(height)]();
  if (!pixels) return kDisplayOutOfMemory;
  if (width & 1) {
    // Sprite strips are cut and copied in pixel pairs; an odd picture would
    // draw garbage, so the game stops here, at once, as it always has. At
    // once means without static destructors: the audio thread is still
    // rendering from objects they would free. Nothing waits to be saved:
    // a saved value is written whole when its stream closes.
    delete[] pixels;
    ShowErrorBox("Loading error", "Can`t load images...");
    std::fflush(nullptr);
    std::_Exit(1);
  }
  std::unique_ptr<DisplaySurface> surface(new DisplaySurface());
  surface->pixels_ = pixels;
  surface->width_ = width;
  surface->height_ = height;
  surface->live_ = true;
  out = std::move(surface);
  return kDisplayOk;
}

int32_t CDisplay::CreateSurfaceFromPicture(std::unique_ptr<DisplaySurface>& out, const uint8_t* bytes,
                                           size_t count) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  out.reset();
  if (!bytes || count == 0) return kDisplayBadArgument;
  switch (SniffPictureFormat(bytes, count)) {
    case PictureFormat::Jpeg: return CreateSurfaceFromDecoder<JpegRgb565Decoder>(*this, out, bytes, count);
    case PictureFormat::Gif: return CreateSurfaceFromDecoder<GifRgb565Decoder>(*this, out, bytes, count);
    default: break;
  }
  std::string error;
  std::unique_ptr<DecodedPicture> picture = DecodePicture(bytes, count, &error);
  if (!picture) {
    LogLine("Picture not decoded: %s", error.c_str());
    return kDisplayFailure;
  }
  std::unique_ptr<DisplaySurface> surface;
  int32_t result = CreateSurface(surface, picture->Width(), picture->Height());
  if (result != kDisplayOk) return result;
  result = surface->DrawPicture(*picture, 0, 0, picture->Width(), picture->Height());
  if (result != kDisplayOk) return result;
  out = std::move(surface);
  return kDisplayOk;
}

namespace {
template <typename Decoder>
bool DecodeUnlocked(std::unique_ptr<uint16_t[]>& pixels, int& width, int& height, const uint8_t* bytes,
                    size_t count) {
  Decoder decoder(bytes, count);
  if (!decoder.ReadHeader() || (decoder.Width() & 1) != 0) return false;
  width = decoder.Width();
  height = decoder.Height();
  if (width <= 0 || height <= 0 || size_t(width) * size_t(height) > kMaxSurfacePixels) return false;
  pixels.reset(new (std::nothrow) uint16_t[size_t(width) * size_t(height)]());
  return pixels && decoder.DecodeInto(pixels.get(), size_t(width));
}
}  // namespace

bool CDisplay::DecodeSurfaceUnlocked(std::unique_ptr<DisplaySurface>& out, const uint8_t* bytes, size_t count) {
  out.reset();
  if (!bytes || count == 0) return false;
  std::unique_ptr<uint16_t[]> pixels;
  int width = 0, height = 0;
  bool decoded = false;
  switch (SniffPictureFormat(bytes, count)) {
    case PictureFormat::Jpeg: decoded = DecodeUnlocked<JpegRgb565Decoder>(pixels, width, height, bytes, count); break;
    case PictureFormat::Gif: decoded = DecodeUnlocked<GifRgb565Decoder>(pixels, width, height, bytes, count); break;
    default: break;
  }
  if (!decoded) return false;
  std::unique_ptr<DisplaySurface> surface(new DisplaySurface());
  surface->pixels_ = pixels.release();
  surface->width_ = width;
  surface->height_ = height;
  surface->live_ = true;
  out = std::move(surface);
  return true;
}

int32_t CDisplay::CreateSurfaceFromBitmap(std::unique_ptr<DisplaySurface>& out, const std::string& name) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  out.reset();
  if (name.empty()) return kDisplayBadArgument;
  // The same file the stream layer would read: "./" + the lower-cased name.
  std::string path = "./" + name;
  for (char& c : path) c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
  std::string error;
  std::unique_ptr<DecodedPicture> picture = DecodeBitmapFile(path, &error);
  if (!picture) {
    LogLine("Bitmap not loaded: %s", error.c_str());
    return kDisplayFailure;
  }
  std::unique_ptr<DisplaySurface> surface;
  int32_t result = CreateSurface(surface, picture->Width(), picture->Height());
  if (result != kDisplayOk) return result;
  result = surface->DrawBitmap(*picture);
  if (result != kDisplayOk) return result;
  out = std::move(surface);
  return kDisplayOk;
}

int32_t CDisplay::RecreateSurface(DisplaySurface& surface) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  const bool keyed = surface.transparent_;
  const COLORREF key = surface.keyColour_;
  surface.Release();
  surface.live_ = true;
  if (keyed) surface.SetColorKey(key);
  return kDisplayOk;
}

DisplaySurface* CDisplay::BackBuffer() {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!backBuffer_) {
    CreateSurface(backBuffer_, kFrameWidth, kFrameHeight);
    if (backBuffer_) backBuffer_->TrackWrites();
  }
  return backBuffer_.get();
}

void CDisplay::DestroyBackBuffer() {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  backBuffer_.reset();
}

void CDisplay::SetVideoOutput(VideoOutput* output) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  output_ = output;
}

int32_t CDisplay::CopyToDesktopSurface(const DisplaySurface* backBuffer) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!desktop_ || !backBuffer || !backBuffer->Pixels()) return kDisplayBadArgument;
  // The back buffer is made with the desktop's size; any other surface is
  // refused rather than read past its end.
  const int bw = backBuffer->Width(), bh = backBuffer->Height();
  if (bw != desktopWidth_ || bh != desktopHeight_) return kDisplayBadArgument;
  // Row by row, the columns written since the last copy, and every column
  // of every kFullCompareEvery-th row (the next ones at the next copy): a
  // row equal there to the one shown stays as it is, unmarked; of one that
  // differs only the columns from its first to its last changed pixel are
  // copied and marked.
  const uint32_t wholeRows = copies_++ % kFullCompareEvery;
  const uint64_t since = copiedAt_;
  copiedAt_ = g_pixelWrites;
  backBuffer->NoteRead(copiedAt_);
  const bool written = backBuffer->WrittenSince(since);
  for (int y = 0; y < bh; ++y) {
    const bool wholeRow = uint32_t(y) % kFullCompareEvery == wholeRows;
    if (!wholeRow && (!written || !backBuffer->RowWrittenSince(y, since))) continue;
    const uint64_t blocks = wholeRow ? ~uint64_t(0) : backBuffer->BlocksWrittenSince(y, since);
    const uint16_t* s = backBuffer->Pixels() + size_t(y) * size_t(bw);
    uint16_t* d = desktop_.get() + size_t(y) * size_t(desktopWidth_);
    int changedLeft = bw, changedRight = 0;
    ForEachBlockRun(blocks, backBuffer->ColumnBlock(), bw, [&](int from, int to) {
      int left = 0, right = 0;
      if (!DifferingSpan(d + from, s + from, to - from, left, right)) return;
      std::memcpy(d + from + left, s + from + left, size_t(right - left) * 2);
      changedLeft = std::min(changedLeft, from + left);
      changedRight = std::max(changedRight, from + right);
    });
    if (changedLeft >= changedRight) continue;
    Span& span = rowChanged_[size_t(y)];
    if (span.left >= span.right) span = Span{changedLeft, changedRight};
    else span = Span{std::min(span.left, changedLeft), std::max(span.right, changedRight)};
  }
  return kDisplayOk;
}

bool CDisplay::WrittenSinceCopy(const DisplaySurface* backBuffer) const {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  return !backBuffer || backBuffer->WrittenSince(copiedAt_);
}

void CDisplay::MarkRows(int top, int bottom) {
  for (int y = std::max(0, top); y < std::min(bottom, desktopHeight_); ++y)
    rowChanged_[size_t(y)] = Span{0, desktopWidth_};
}

std::vector<RowBand> CDisplay::ChangedBands() const {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  std::vector<RowBand> bands;
  for (int y = 0; y < int(rowChanged_.size()); ++y) {
    const Span& span = rowChanged_[size_t(y)];
    if (span.left >= span.right) continue;
    // A few unchanged rows between two bands cost less than another upload.
    if (!bands.empty() && y - bands.back().bottom < kBandMergeRows) {
      RowBand& band = bands.back();
      band.bottom = y + 1;
      band.left = std::min(band.left, span.left);
      band.right = std::max(band.right, span.right);
    } else {
      bands.push_back(RowBand{y, y + 1, span.left, span.right});
    }
  }
  return bands;
}

int32_t CDisplay::ShowDesktopSurface() {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!desktop_) return kDisplayNoObject;
  if (!output_) return kDisplayOk;
  presentError_.clear();
  const std::vector<RowBand> bands = ChangedBands();
  const FrameView frame{desktop_.get(), desktopWidth_, desktopHeight_, desktopWidth_ * 2};
  if (!output_->Present(frame, bands.data(), bands.size(), presentError_)) return kDisplayFailure;
  std::fill(rowChanged_.begin(), rowChanged_.end(), Span{});
  return kDisplayOk;
}

int32_t CDisplay::Clear(uint16_t value) {
  std::lock_guard<RankedRecursiveMutex> lock(BoundGfx().displayLock);
  if (!desktop_) return kDisplayNoObject;
  FillPixels(desktop_.get(), size_t(desktopWidth_), desktopWidth_, desktopHeight_, value);
  MarkRows(0, desktopHeight_);
  return kDisplayOk;
}

}  // namespace fc
