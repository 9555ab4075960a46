// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/mask_runs.h"

#include <algorithm>
#include <cstring>

namespace fc {

MaskRuns MaskRuns::Of(ImageHandle image) {
  MaskRuns mask;
  const uint16_t* pixels = DOB_ImageLock(image);
  if (!pixels) return mask;
  const int32_t width = DOB_ImageGetWidth(image);
  const int32_t height = DOB_ImageGetHeight(image);
  if (width <= 0 || height <= 0) {
    DOB_ImageUnlock(image);
    return mask;
  }
  mask.width_ = width;
  mask.height_ = height;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  mask.rows_.reserve(static_cast<size_t>(height) + 1);
  for (int32_t y = 0; y < height; ++y) {
    // The start index goes in before the row's runs: 3 pixels of one colour and 7 of another add
    // runs ending at 3 and 10.
    mask.rows_.push_back(static_cast<uint32_t>(mask.runs_.size()));
    const uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width;) {
      int32_t end = x + 1;
      while (end < width && row[end] == row[x]) ++end;
      mask.runs_.push_back({static_cast<uint32_t>(end), row[x]});
      x = end;
    }
    // A Run takes 8 bytes with padding, a pixel 2, so 640 x 480 allows 76800 runs; past that,
    // encoding further rows is wasted work.
    if (mask.runs_.size() * sizeof(Run) > count * sizeof(uint16_t)) break;
  }
  if (mask.runs_.size() * sizeof(Run) > count * sizeof(uint16_t)) {
    // A picture of many colours: its pixels take less.
    mask.rows_.clear();
    mask.runs_.clear();
    mask.rows_.shrink_to_fit();
    mask.runs_.shrink_to_fit();
    mask.pixels_.assign(pixels, pixels + count);
  } else {
    // A closing entry, so that the last row too finds its end at rows_[y + 1].
    mask.rows_.push_back(static_cast<uint32_t>(mask.runs_.size()));
    mask.runs_.shrink_to_fit();
  }
  DOB_ImageUnlock(image);
  return mask;
}

uint16_t MaskRuns::At(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  if (!pixels_.empty()) return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  const Run* first = runs_.data() + rows_[static_cast<size_t>(y)];
  const Run* last = runs_.data() + rows_[static_cast<size_t>(y) + 1];
  // The first run ending beyond x: with ends 3 and 10, x = 2 gives the first, x = 3 the second.
  const Run* run = std::upper_bound(first, last, static_cast<uint32_t>(x),
                                    [](uint32_t at, const Run& r) { return at < r.end; });
  return run != last ? run->colour : 0;
}

ImageHandle MaskRuns::ToImage() const {
  if (Empty()) return 0;
  const ImageHandle image = DOB_ImageCreate(width_, height_);
  if (image <= 0) return 0;
  uint16_t* pixels = DOB_ImageLock(image);
  if (!pixels) {
    DOB_ImageRelease(image);
    return 0;
  }
  if (!pixels_.empty()) {
    std::memcpy(pixels, pixels_.data(), pixels_.size() * sizeof(uint16_t));
  } else {
    for (int32_t y = 0; y < height_; ++y) {
      uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width_);
      uint32_t x = 0;
      for (uint32_t i = rows_[static_cast<size_t>(y)]; i < rows_[static_cast<size_t>(y) + 1]; ++i) {
        std::fill(row + x, row + runs_[i].end, runs_[i].colour);
        x = runs_[i].end;
      }
    }
  }
  DOB_ImageUnlock(image);
  return image;
}

}  // namespace fc
