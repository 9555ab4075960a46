// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The display device: makes every pixel surface of the game (images, the
// 640 x 480 back buffer) and hands finished frames to the window's video
// output. Surfaces own zero-filled RGB565 pixels with a pitch of exactly
// 2 x width bytes, so sprite code reads and writes them directly.
//
// One lock, the display lock beside it in gfx/gfx_parts.h, guards the
// device and every surface operation: the game thread takes it to draw, the
// window thread to present. It stays recursive: each surface operation (a
// fill, a blit, the row records of MarkWritten) takes it for itself, since
// code outside gfx/ calls them directly, and the image store's operations,
// the decoders and the engine shutdown call those same operations with the
// lock already held, so that a blit or a release-all is one step to the
// window's present.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/frame_size.h"
#include "core/ranked_mutex.h"
#include "gfx/colors.h"
#include "platform/video_output.h"

namespace fc {

class DecodedPicture;
class FontFace;

// Results of display and surface operations: 0 success, negative failure.
constexpr int32_t kDisplayOk = 0;
constexpr int32_t kDisplayNoObject = static_cast<int32_t>(0x80004003u);    // missing surface
constexpr int32_t kDisplayBadArgument = static_cast<int32_t>(0x80070057u);
constexpr int32_t kDisplayFailure = static_cast<int32_t>(0x80004005u);
constexpr int32_t kDisplayOutOfMemory = static_cast<int32_t>(0x8007000Eu);

// A background above this value asks DrawString for a transparent background.
constexpr uint32_t kTransparentBackground = 0xFFFFFFFFu;

struct SurfaceRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The RGB565 value a colour key gets on every surface: colours are masked to
// the bits RGB565 keeps and looked up among magenta, black and white; any
// other colour keys 0 (black). 0xFF00FF and 0xF800F8 therefore key alike.
uint16_t KeyCacheValue(COLORREF colour);

// On (as it starts): readers of a record take only the columns written,
// and scenery is drawn again only where written over. Off, both go by
// whole rows and whole draws, so that a check can show both ways give the
// same frames.
void SetChangedColumnsOnly(bool on);
bool ChangedColumnsOnly();

class DisplaySurface {
 public:
  ~DisplaySurface();
  DisplaySurface(const DisplaySurface&) = delete;
  DisplaySurface& operator=(const DisplaySurface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return width_ * 2; }
  uint16_t* Pixels() { return pixels_; }
  const uint16_t* Pixels() const { return pixels_; }
  size_t ByteSize() const { return size_t(width_) * size_t(height_) * 2; }

  bool IsTransparent() const { return transparent_; }

  int32_t SetColorKey(COLORREF colour);
  // The colour last given to SetColorKey, or -1 without key or surface.
  int32_t GetColorKey() const;
  // Drops the key from use; the colour stays stored.
  void ClearColorKey();

  // Renders a decoded picture into the rectangle (x, y, width, height),
  // nearest pixel when the sizes differ. Colours keep their top 5, 6 and 5
  // bits, so (255, 0, 255) lands as exactly 0xF81F.
  int32_t DrawPicture(const DecodedPicture& picture, int x, int y, int width, int height);
  // Draws the picture over the whole surface (stretched when the sizes differ).
  int32_t DrawBitmap(const DecodedPicture& picture);
  // Text with its cell's top-left at (x, y), in the face given or the system
  // face; background above 0xFFFFFF means transparent.
  int32_t DrawString(const FontFace* font, const char* text, int x, int y, uint32_t background,
                     COLORREF colour);
  // Fills (x, y)-(x + width, y + height); all four zero means everything.
  // A rectangle reaching outside the surface is refused.
  int32_t Fill(int x, int y, int width, int height, uint16_t value);
  // Copies the source rectangle to (x, y), keyed exactly when the source is
  // transparent. Both rectangles must lie inside their surfaces.
  int32_t BltFastFrom(int x, int y, const DisplaySurface& source, const SurfaceRect& sourceRect);
  // The same with the key given by the caller instead of the source's own.
  int32_t CopyRectFrom(int x, int y, const DisplaySurface& source, const SurfaceRect& sourceRect,
                       bool keyed, uint16_t key);
  // Scaling copy, nearest pixel, never keyed; null rectangles mean whole.
  int32_t BltFrom(const DisplaySurface& source, const SurfaceRect* sourceRect,
                  const SurfaceRect* destRect);
  // One-pixel line; the end point itself is not drawn.
  int32_t DrawLine(int x1, int y1, int x2, int y2, COLORREF colour);
  int32_t Release();

  // The record of written rows, kept for the surfaces whose readers copy
  // only what was written (the back buffer, the world buffers). Every write
  // stamps the rows it touched with the next value of one count shared by
  // all surfaces (PixelWriteCount), and adds its columns to the row's set
  // of written column blocks (64 to a row, each ColumnBlock() pixels
  // wide); a reader keeps the count it last read at and takes the rows
  // stamped after it, and of each only the blocks written since. The
  // drawing calls above record their own rectangles; code that writes
  // through Pixels() calls MarkWritten (or DOB_MarkRowsWritten of the image
  // store), which records whole rows. Starting the record stamps every row
  // whole, so a reader meeting a new surface takes all of it.
  void TrackWrites();
  bool TracksWrites() const { return !rows_.empty(); }
  // Rows [top, bottom), whole, cut to the surface.
  void MarkWritten(int top, int bottom) { MarkWritten(top, bottom, 0, width_); }
  // Columns [left, right) of rows [top, bottom), cut to the surface.
  void MarkWritten(int top, int bottom, int left, int right);
  // True when row y was written after the count read `seen`; always true
  // for a surface without a record.
  bool RowWrittenSince(int y, uint64_t seen) const {
    return rows_.empty() || rows_[size_t(y)].stamp > seen;
  }
  // The column blocks of row y (bit i: columns [i, i + 1) x ColumnBlock())
  // that hold every pixel written after the count `seen`; 0 when the row was
  // not written since. A reader further behind than the row's blocks go
  // back gets every block, as does every reader of a surface without a
  // record.
  uint64_t BlocksWrittenSince(int y, uint64_t seen) const {
    if (rows_.empty()) return ~uint64_t(0);
    const RowRecord& row = rows_[size_t(y)];
    if (row.stamp <= seen) return 0;
    return row.before <= seen && ChangedColumnsOnly() ? row.blocks : ~uint64_t(0);
  }
  int ColumnBlock() const { return columnBlock_; }
  // Marks the blocks of row y written, as MarkWritten does for columns;
  // the caller holds the display lock.
  void MarkBlocksWritten(int y, uint64_t blocks);
  // True when any row was written after the count read `seen` (always
  // without a record).
  bool WrittenSince(uint64_t seen) const { return rows_.empty() || lastStamp_ > seen; }
  // A reader has taken what was written up to `count`: a row written after
  // that starts its columns afresh instead of widening them, so readers
  // that keep up are given only what changed since they last looked. (A
  // reader that fell behind still gets everything, as whole rows.)
  void NoteRead(uint64_t count) const;

 private:
  friend class CDisplay;
  DisplaySurface() = default;

  // Per row: the newest write's stamp; the blocks of every write after
  // `before`, which is the stamp of the newest write they leave out (0
  // when they go back to the first).
  struct RowRecord {
    uint64_t stamp = 0;
    uint64_t before = 0;
    uint64_t blocks = 0;
  };
  void MarkRow(RowRecord& row, uint64_t blocks, uint64_t stamp);

  uint16_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool live_ = false;
  bool transparent_ = false;
  COLORREF keyColour_ = 0;
  uint16_t keyValue_ = 0;
  std::vector<RowRecord> rows_;  // empty: no record
  int columnBlock_ = 2;          // pixels a block, even
  uint64_t lastStamp_ = 0;       // the newest of the rows' stamps
  mutable uint64_t readUpTo_ = 0;  // the newest count a reader noted
};

// The count of pixel writes on recorded surfaces so far (display lock).
uint64_t PixelWriteCount();

// Calls f(left, right) for each run of set blocks, as columns cut to width.
template <typename F>
void ForEachBlockRun(uint64_t blocks, int block, int width, F&& f) {
  while (blocks != 0) {
    const int first = __builtin_ctzll(blocks);
    const uint64_t fromFirst = blocks >> first;
    const int count = ~fromFirst == 0 ? 64 - first : __builtin_ctzll(~fromFirst);
    const int left = first * block;
    const int right = std::min((first + count) * block, width);
    if (left < right) f(left, right);
    blocks = first + count >= 64 ? 0 : blocks & ~(((uint64_t(1) << count) - 1) << first);
  }
}

// The blocks of a row `block` pixels each that cover columns [left, right).
inline uint64_t BlocksCovering(int left, int right, int block) {
  if (left >= right) return 0;
  const int first = std::max(left, 0) / block, last = std::min((right - 1) / block, 63);
  if (first > last) return 0;
  const uint64_t upTo = last == 63 ? ~uint64_t(0) : (uint64_t(1) << (last + 1)) - 1;
  return upTo & ~((uint64_t(1) << first) - 1);
}



class CDisplay {
 public:
  CDisplay();
  ~CDisplay();  // not virtual, as the one display of the engine
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  virtual int32_t DestroyObjects();

  // Makes the desktop copy of width x height that presents go through.
  int32_t CreateWindowedDisplay(int width, int height);

  // A new surface of zeroed pixels. An odd width ends the process with the
  // "Loading error" box: the sprite code depends on even widths.
  int32_t CreateSurface(std::unique_ptr<DisplaySurface>& out, int width, int height);
  // Decodes a GIF, JPEG or BMP held in memory into a new surface.
  int32_t CreateSurfaceFromPicture(std::unique_ptr<DisplaySurface>& out, const uint8_t* bytes,
                                   size_t count);
  // Decodes a JPEG or GIF of even width into a new surface without taking
  // the display lock (the surface is nobody's until it goes to the store):
  // the image preload's worker. False, logging nothing, for anything else;
  // the usual load then decodes it and says what is wrong.
  static bool DecodeSurfaceUnlocked(std::unique_ptr<DisplaySurface>& out, const uint8_t* bytes, size_t count);
  // Loads the bitmap file "./" + name.
  int32_t CreateSurfaceFromBitmap(std::unique_ptr<DisplaySurface>& out, const std::string& name);
  int32_t RecreateSurface(DisplaySurface& surface);

  // The back buffer the game composes frames in; made on first use.
  DisplaySurface* BackBuffer();
  void DestroyBackBuffer();

  // Presenting: copy the back buffer aside, then hand it to the video
  // output. Without a video output presenting just succeeds. The copy looks
  // only at the rows written since the last copy (the back buffer's record)
  // and notes those that differ from what the desktop copy held, so that
  // the output uploads only those, and nothing at all for a frame that did
  // not change. Each copy also compares every kFullCompareEvery-th row
  // whole, the next ones at the next copy, so that a write that went
  // unrecorded still reaches the screen within kFullCompareEvery copies.
  void SetVideoOutput(VideoOutput* output);
  int32_t CopyToDesktopSurface(const DisplaySurface* backBuffer);
  // True when the back buffer was written after the last copy began, so
  // that a present could show something new.
  bool WrittenSinceCopy(const DisplaySurface* backBuffer) const;
  int32_t ShowDesktopSurface();
  // The bands of rows changed since the last successful ShowDesktopSurface,
  // top to bottom, each with the columns its rows changed in; bands closer
  // than kBandMergeRows are one.
  std::vector<RowBand> ChangedBands() const;
  static constexpr int kBandMergeRows = 8;
  static constexpr uint32_t kFullCompareEvery = 32;  // about a second of frames
  const std::string& LastPresentError() const { return presentError_; }
  int32_t Clear(uint16_t value);

  // The desktop copy's pixels, row after row (null before it is made).
  const uint16_t* DesktopPixels() const { return desktop_.get(); }

 private:
  void MarkRows(int top, int bottom);

  std::unique_ptr<uint16_t[]> desktop_;
  // Per desktop row, the columns [left, right) changed since the output
  // last showed it; left >= right for a row that did not change.
  struct Span {
    int left = 0, right = 0;
  };
  std::vector<Span> rowChanged_;
  // The back buffer's write count at the last copy, and the copies so far.
  uint64_t copiedAt_ = 0;
  uint32_t copies_ = 0;
  int desktopWidth_ = 0;
  int desktopHeight_ = 0;
  VideoOutput* output_ = nullptr;
  std::unique_ptr<DisplaySurface> backBuffer_;
  std::string presentError_;
};

}  // namespace fc
