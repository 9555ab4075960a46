// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The software path's scaler: whole multiples replicate pixels exactly,
// other sizes take the nearest pixel or blend, and redrawing only the rows a
// changed band reaches gives the same picture as scaling the whole frame.
#include "platform/frame_scaler.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/video_output.h"
#include "platform/video_output_convert.h"

namespace fc {
namespace {

// A destination surface prefilled with 0x12345678. Converted pixels have 0xFF in the top byte, so
// a pixel the scaler never wrote can't be mistaken for one it did.
struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;
  Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0x12345678u) {}
  uint32_t* data() { return pixels.data(); }
  size_t pitch() const { return size_t(width) * 4; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct Case {
  const char* name;
  int surfaceWidth, surfaceHeight;
  FrameRect rect;
  bool smooth;
  bool exactNearest;  // every pixel is the nearest source pixel
};

// The bars centre the picture: (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. Smooth x1 still
// counts as exact, because at equal size there is nothing to blend.
const Case kCases[] = {
    {"x1", 640, 480, {0, 0, 640, 480}, false, true},
    {"x2 with bars", 1920, 1080, {320, 60, 1280, 960}, false, true},
    {"x3", 1920, 1440, {0, 0, 1920, 1440}, false, true},
    {"shrunk", 400, 300, {0, 0, 400, 300}, false, true},
    {"smooth 1.56", 1000, 800, {0, 25, 1000, 750}, true, false},
    {"smooth x2", 1280, 960, {0, 0, 1280, 960}, true, false},
    {"smooth x1", 640, 480, {0, 0, 640, 480}, true, true},
};

class FrameScalerTest : public testing::Test {
 protected:
  // The fixed seed gives the same noise on each call, which the band test relies on when it calls
  // this again.
  void SetUp() override {
    frame_.resize(640 * 480);
    std::mt19937 random(7);
    for (auto& v : frame_) v = uint16_t(random());
  }
  // The rows are read from frame_ at call time, so a later Scale sees edits made since Place.
  FrameScaler::RowSource Rows() {
    return [this](int y) { return frame_.data() + size_t(y) * 640; };
  }
  // Expected colours come from the plain conversion kernel, so a mismatch points at the choice of
  // pixel.
  uint32_t Source(int x, int y) {
    uint32_t out = 0;
    Rgb565ToXrgb8888(&frame_[size_t(y) * 640 + size_t(x)], &out, 1, ConvertKernel::Plain);
    return out;
  }
  std::vector<uint16_t> frame_;
};

TEST_F(FrameScalerTest, WholeFrameLandsInItsRectangleOnly) {
  for (const Case& c : kCases) {
    FrameScaler scaler;
    scaler.Place(640, 480, c.rect, c.smooth);
    Picture surface(c.surfaceWidth, c.surfaceHeight);
    scaler.Scale(Rows(), 0, c.surfaceHeight, surface.data(), surface.pitch());
    // Odd steps land on both pixels of a doubled pair, in x and in y.
    for (int y = 0; y < c.surfaceHeight; y += 7) {
      for (int x = 0; x < c.surfaceWidth; x += 5) {
        const bool inside = x >= c.rect.x && x < c.rect.x + c.rect.width && y >= c.rect.y &&
                            y < c.rect.y + c.rect.height;
        if (!inside) {
          ASSERT_EQ(surface.at(x, y), 0x12345678u) << c.name << " " << x << "," << y;
          continue;
        }
        // Blended cases have only their surroundings checked here.
        if (!c.exactNearest) continue;
        // Integer division rounds down: in the x3 case column 5 gives 5 * 640 / 1920 = 1, in the
        // shrunk one 5 * 640 / 400 = 8.
        const int sx = (x - c.rect.x) * 640 / c.rect.width, sy = (y - c.rect.y) * 480 / c.rect.height;
        ASSERT_EQ(surface.at(x, y), Source(sx, sy)) << c.name << " " << x << "," << y;
      }
    }
  }
}

TEST_F(FrameScalerTest, SmoothScalingBlendsNeighboursAndKeepsFlatAreasFlat) {
  // Left half white, right half black: a smooth x2 keeps each half pure away
  // from the edge, and the edge pixels lie between.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) frame_[size_t(y) * 640 + size_t(x)] = x < 320 ? 0xFFFF : 0x0000;
  FrameScaler scaler;
  scaler.Place(640, 480, {0, 0, 1280, 960}, true);
  Picture surface(1280, 960);
  scaler.Scale(Rows(), 0, 960, surface.data(), surface.pitch());
  EXPECT_EQ(surface.at(100, 500), 0xFFFFFFFFu);
  EXPECT_EQ(surface.at(1200, 500), 0xFF000000u);
  // Column 639 lies over source column 319, the last white one. A plain copy would give 255 here;
  // only mixing in the black neighbour gives a value strictly between.
  const uint32_t edge = surface.at(639, 500) & 0xFF;
  EXPECT_GT(edge, 0u);
  EXPECT_LT(edge, 255u);
}

TEST_F(FrameScalerTest, ABandRedrawEqualsAWholeRedraw) {
  const RowBand bands[] = {{0, 1}, {10, 20}, {239, 241}, {479, 480}, {100, 300}};
  for (const Case& c : kCases) {
    for (const RowBand& band : bands) {
      // Undoes the previous round's XOR, so each band starts from the same frame.
      SetUp();
      FrameScaler scaler;
      scaler.Place(640, 480, c.rect, c.smooth);
      Picture partial(c.surfaceWidth, c.surfaceHeight);
      scaler.Scale(Rows(), 0, c.surfaceHeight, partial.data(), partial.pitch());
      // XOR with a nonzero value changes every pixel of the band, so a row left stale can't match
      // by chance.
      for (int y = band.top; y < band.bottom; ++y)
        for (int x = 0; x < 640; ++x) frame_[size_t(y) * 640 + size_t(x)] ^= 0x39E7;
      int destTop = 0, destBottom = 0;
      scaler.DestRows(band.top, band.bottom, destTop, destBottom);
      // A shrunk frame skips some rows; every other frame row shows somewhere.
      if (c.rect.height >= 480) {
        ASSERT_LT(destTop, destBottom) << c.name;
      }
      // The range can be empty: shrunk to 300 rows, the last row takes source row 299 * 480 / 300
      // = 478, so band 479..480 shows nowhere.
      scaler.Scale(Rows(), destTop, destBottom, partial.data(), partial.pitch());
      Picture whole(c.surfaceWidth, c.surfaceHeight);
      scaler.Scale(Rows(), 0, c.surfaceHeight, whole.data(), whole.pitch());
      // Compares all pixels, so a DestRows range that is too narrow fails here.
      ASSERT_EQ(partial.pixels, whole.pixels) << c.name << " rows " << band.top << ".." << band.bottom;
    }
  }
}

}  // namespace
}  // namespace fc
