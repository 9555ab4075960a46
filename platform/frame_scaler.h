// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The software present path's scaler: the game's RGB565 frame converted to
// the window surface's XRGB8888 pixels and scaled in the same pass, into the
// rectangle the frame occupies in the window (core/frame_fit.h). Whole
// multiples replicate pixels (each source row converted once, its copies
// made by row copies); other sizes sample the nearest pixel (sharp) or blend
// the four nearest (smooth, 8-bit weights). Only the destination rows that a
// band of changed frame rows reaches are written. Window thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/frame_fit.h"

namespace fc {

class FrameScaler {
 public:
  // Source row y (0 .. frame height - 1) as RGB565 pixels.
  using RowSource = std::function<const uint16_t*(int y)>;

  // The frame of frameWidth x frameHeight lands in `rect` of the surface.
  void Place(int frameWidth, int frameHeight, const FrameRect& rect, bool smooth);
  const FrameRect& rect() const { return rect_; }

  // The surface rows [destTop, destBottom) that frame rows [top, bottom)
  // show in; an empty range when none.
  void DestRows(int top, int bottom, int& destTop, int& destBottom) const;

  // The surface columns [destLeft, destRight) that frame columns [left,
  // right) show in: the whole rectangle's width unless pixels are whole
  // multiples (nearest and smooth sampling rewrite whole rows).
  void DestColumns(int left, int right, int& destLeft, int& destRight) const;

  // Writes surface rows [destTop, destBottom) (within the rectangle) from
  // the frame, of them the columns DestColumns gives for frame columns
  // [left, right). `surface` points at the surface's row 0, column 0.
  void Scale(const RowSource& row, int destTop, int destBottom, uint32_t* surface,
             size_t surfacePitchBytes, int left = 0, int right = 1 << 30);

 private:
  enum class Mode { Replicate, Nearest, Smooth };
  void ConvertRow(const uint16_t* src, std::vector<uint32_t>& out);
  // The frame columns a call of Scale converts, cut to the frame.
  void SourceColumns(int& left, int& right) const;

  int frameWidth_ = 0, frameHeight_ = 0;
  FrameRect rect_;
  Mode mode_ = Mode::Replicate;
  int scale_ = 1;
  // Per destination column / row: the source pixel (nearest) or the left /
  // upper of two with the weight of the right / lower one (0..256).
  std::vector<int> xSource_, ySource_;
  std::vector<uint16_t> xWeight_, yWeight_;
  std::vector<uint32_t> rowA_, rowB_;
  int rowAOf_ = -1, rowBOf_ = -1;
};

}  // namespace fc
