// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/frame_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/video_output_convert.h"

namespace fc {

namespace {

// Source coordinate of a destination pixel centre, in 1/256 of a source
// pixel, for `dest` pixels showing `source` ones.
int64_t CentreFixed(int d, int dest, int source) {
  // Doubling keeps the half-pixel centres in integers, and the final 128 takes off half a source
  // pixel. With 4 pixels showing 2, d = 0..3 gives -64, 64, 192 and 320.
  return ((int64_t{2} * d + 1) * source * 256) / (int64_t{2} * dest) - 128;
}

}  // namespace

void FrameScaler::Place(int frameWidth, int frameHeight, const FrameRect& rect, bool smooth) {
  frameWidth_ = frameWidth;
  frameHeight_ = frameHeight;
  rect_ = rect;
  rowAOf_ = rowBOf_ = -1;
  // Both axes need the same factor: 640x480 in 1280x960 gives 2, but in 1280x480 it is not whole.
  // The last test keeps an empty rectangle, whose remainders are also 0, from counting as factor
  // 0. The frame's sides are divisors here and must not be 0.
  const bool whole = rect.width % frameWidth == 0 && rect.height % frameHeight == 0 &&
                     rect.width / frameWidth == rect.height / frameHeight && rect.width >= frameWidth;
  scale_ = whole ? rect.width / frameWidth : 1;
  // A smooth frame at its own size is the frame itself.
  if (smooth) mode_ = whole && scale_ == 1 ? Mode::Replicate : Mode::Smooth;
  else mode_ = whole ? Mode::Replicate : Mode::Nearest;
  xSource_.assign(size_t(std::max(rect.width, 0)), 0);
  ySource_.assign(size_t(std::max(rect.height, 0)), 0);
  xWeight_.assign(xSource_.size(), 0);
  yWeight_.assign(ySource_.size(), 0);
  auto map = [&](std::vector<int>& source, std::vector<uint16_t>& weight, int dest, int size) {
    for (int d = 0; d < dest; ++d) {
      if (mode_ != Mode::Smooth) {
        source[size_t(d)] = int(int64_t{d} * size / dest);
        continue;
      }
      int64_t c = std::max<int64_t>(CentreFixed(d, dest, size), 0);
      int s = int(c >> 8), w = int(c & 255);
      // At the far edge there is no right or lower neighbour, so the last pixel is taken
      // unblended: 320 with size 2 splits into s = 1, w = 64, and w becomes 0.
      if (s >= size - 1) s = size - 1, w = 0;
      source[size_t(d)] = s;
      weight[size_t(d)] = uint16_t(w);
    }
  };
  map(xSource_, xWeight_, rect.width, frameWidth);
  map(ySource_, yWeight_, rect.height, frameHeight);
  rowA_.assign(size_t(frameWidth), 0);
  rowB_.assign(size_t(frameWidth), 0);
}

void FrameScaler::DestRows(int top, int bottom, int& destTop, int& destBottom) const {
  destTop = destBottom = rect_.y;
  top = std::max(top, 0);
  bottom = std::min(bottom, frameHeight_);
  if (top >= bottom || rect_.height <= 0) return;
  // A smooth row also reads the source row below its own.
  auto reaches = [&](int d) {
    const int s = ySource_[size_t(d)];
    // Weight 0 means Scale never reads the row below, so a change there does not reach this row.
    const int below = mode_ == Mode::Smooth && yWeight_[size_t(d)] ? s + 1 : s;
    return below >= top && s < bottom;
  };
  int first = 0;
  while (first < rect_.height && !reaches(first)) ++first;
  int last = first;
  while (last < rect_.height && reaches(last)) ++last;
  destTop = rect_.y + first;
  destBottom = rect_.y + last;
}

void FrameScaler::SourceColumns(int& left, int& right) const {
  if (mode_ != Mode::Replicate) {
    left = 0;
    right = frameWidth_;
    return;
  }
  left = std::clamp(left, 0, frameWidth_);
  // A reversed range becomes empty, and Scale's default right of 1 << 30 is cut to the frame
  // width.
  right = std::clamp(right, left, frameWidth_);
}

void FrameScaler::DestColumns(int left, int right, int& destLeft, int& destRight) const {
  SourceColumns(left, right);
  if (mode_ != Mode::Replicate) {
    destLeft = rect_.x;
    destRight = rect_.x + rect_.width;
    return;
  }
  destLeft = rect_.x + left * scale_;
  destRight = rect_.x + right * scale_;
}

void FrameScaler::ConvertRow(const uint16_t* src, std::vector<uint32_t>& out) {
  Rgb565ToXrgb8888(src, out.data(), size_t(frameWidth_), BestConvertKernel());
}

void FrameScaler::Scale(const RowSource& row, int destTop, int destBottom, uint32_t* surface,
                        size_t pitch, int left, int right) {
  // Clamping to the rectangle keeps y - rect_.y a valid index into ySource_.
  destTop = std::max(destTop, rect_.y);
  destBottom = std::min(destBottom, rect_.y + rect_.height);
  SourceColumns(left, right);
  if (left >= right) return;
  auto destRow = [&](int y) {
    // The pitch is in bytes, so the row step is made on a byte pointer; rect_.x is then added in
    // pixels.
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(surface) + size_t(y) * pitch) + rect_.x;
  };
  // The converted rows are cached only within one call: the frame changes
  // between calls.
  rowAOf_ = rowBOf_ = -1;
  for (int y = destTop; y < destBottom; ++y) {
    const int d = y - rect_.y;
    uint32_t* out = destRow(y);
    const int sy = ySource_[size_t(d)];
    if (mode_ == Mode::Replicate) {
      // Only the columns [left, right) of the frame, scale_ times as wide.
      if (y > destTop && ySource_[size_t(d - 1)] == sy) {
        // The row above can be copied only if this call wrote it, hence the y > destTop test: an
        // earlier row may still show an older frame.
        std::memcpy(out + left * scale_, destRow(y - 1) + left * scale_, size_t(right - left) * scale_ * 4);
        continue;
      }
      if (scale_ == 1) {
        Rgb565ToXrgb8888(row(sy) + left, out + left, size_t(right - left), BestConvertKernel());
        continue;
      }
      Rgb565ToXrgb8888(row(sy) + left, rowA_.data() + left, size_t(right - left), BestConvertKernel());
      const uint32_t* in = rowA_.data();
      if (scale_ == 2) {
        int x = left;
#if defined(__SSE2__)
        // Four converted pixels become eight: each pixel twice, side by side.
        for (; x + 4 <= right; x += 4) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi32(v, v));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 4), _mm_unpackhi_epi32(v, v));
        }
#endif
        for (; x < right; ++x) out[2 * x] = out[2 * x + 1] = in[x];
      } else {
        for (int x = left; x < right; ++x)
          for (int k = 0; k < scale_; ++k) out[x * scale_ + k] = in[x];
      }
      continue;
    }
    if (mode_ == Mode::Nearest) {
      if (rowAOf_ != sy) ConvertRow(row(sy), rowA_), rowAOf_ = sy;
      for (int x = 0; x < rect_.width; ++x) out[x] = rowA_[size_t(xSource_[size_t(x)])];
      continue;
    }
    // Smooth: rows sy and sy + 1 blended by the row weight, then columns.
    const int wy = yWeight_[size_t(d)];
    const int sy2 = std::min(sy + 1, frameHeight_ - 1);
    if (rowAOf_ != sy) {
      // Moving down one source row, the old lower row becomes the upper one. Going from rows 3 and
      // 4 to 4 and 5, the swap saves converting 4 again and only 5 is converted.
      if (rowBOf_ == sy) std::swap(rowA_, rowB_), std::swap(rowAOf_, rowBOf_);
      else ConvertRow(row(sy), rowA_), rowAOf_ = sy;
    }
    if (wy && rowBOf_ != sy2) ConvertRow(row(sy2), rowB_), rowBOf_ = sy2;
    const uint32_t* a = rowA_.data();
    const uint32_t* b = rowB_.data();
    for (int x = 0; x < rect_.width; ++x) {
      const int sx = xSource_[size_t(x)];
      const int sx2 = std::min(sx + 1, frameWidth_ - 1);
      const uint32_t wx = xWeight_[size_t(x)];
      auto lerp = [](uint32_t p, uint32_t q, uint32_t w) {
        // Red and blue together, then green: 8-bit weights, rounded.
        const uint32_t rb = ((p & 0xFF00FF) * (256 - w) + (q & 0xFF00FF) * w + 0x800080) >> 8;
        const uint32_t g = ((p & 0x00FF00) * (256 - w) + (q & 0x00FF00) * w + 0x008000) >> 8;
        return (rb & 0xFF00FF) | (g & 0x00FF00);
      };
      uint32_t top = lerp(a[sx], a[sx2], wx);
      if (wy) top = lerp(top, lerp(b[sx], b[sx2], wx), uint32_t(wy));
      // The blend masks away the top byte, so it is set again here.
      out[x] = 0xFF000000u | top;
    }
  }
}

}  // namespace fc
