// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A mouse mask kept as the runs of one colour along each of its rows: the
// game's masks are a few flat shapes on one background, a few kilobytes
// this way where the 640 x 480 picture takes 600. A mask whose runs would
// take more than its pixels keeps its pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/image_store.h"

namespace fc {

class MaskRuns {
 public:
  MaskRuns() = default;
  // The image's pixels (RGB565) as they are now; empty for an invalid
  // handle.
  static MaskRuns Of(ImageHandle image);

  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The pixel at (x, y); 0 (black) outside the mask.
  uint16_t At(int32_t x, int32_t y) const;
  // A new image holding the mask's pixels (0 when empty or out of images).
  ImageHandle ToImage() const;
  // Bytes the mask keeps.
  size_t Bytes() const { return rows_.size() * sizeof(uint32_t) + runs_.size() * sizeof(Run) + pixels_.size() * 2; }

 private:
  struct Run {
    uint32_t end;  // the run covers x up to here (not including it)
    uint16_t colour;
  };
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint32_t> rows_;  // row y's runs are runs_[rows_[y]] .. runs_[rows_[y + 1]]
  std::vector<Run> runs_;
  std::vector<uint16_t> pixels_;  // instead of the runs, when they would take more
};

}  // namespace fc
