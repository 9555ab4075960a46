// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/mask_runs.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/frame_size.h"
#include "gfx/image_store.h"
#include "gfx_fixture.h"

namespace fc::test {
namespace {

using MaskRunsTest = GfxTest;

// Every pixel reads back as the picture had it, inside and out, also after
// a round trip through an image; flat shapes take next to nothing, noise
// no more than its pixels. (Images are of even widths, as the game's are.)
TEST_F(MaskRunsTest, ReadsBackEveryPixelAndKeepsLittle) {
  struct Case {
    const char* what;
    int width, height;
    std::function<uint16_t(int, int)> pixel;
    size_t mostBytes;
  } cases[] = {
      {"one colour", kFrameWidth, kFrameHeight, [](int, int) { return uint16_t{0xF81F}; },
       kFrameWidth * kFrameHeight * 2 / 100},
      {"two buttons on a background", kFrameWidth, kFrameHeight,
       [](int x, int y) {
         if (x >= 100 && x < 300 && y >= 50 && y < 120) return uint16_t{0xF800};
         if (x >= 400 && x < 639 && y >= 200 && y < 480) return uint16_t{0x07E0};
         return uint16_t{0};
       },
       kFrameWidth * kFrameHeight * 2 / 50},
      {"a run at each end of a row", 8, 3, [](int x, int) { return uint16_t(x == 0 || x == 7 ? 1 : 2); }, 8 * 3 * 8},
      {"noise", 64, 40, [](int x, int y) { return uint16_t((x * 7919 + y * 104729) * 2654435761u >> 16); },
       64 * 40 * 2},
      {"two pixels", 2, 1, [](int x, int) { return uint16_t(0x1234 + x); }, 64},
      {"wider than 16 bits count", 70000, 2, [](int x, int) { return uint16_t(x < 69999 ? 5 : 6); }, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImageHandle image = DOB_ImageCreate(c.width, c.height);
    ASSERT_GT(image, 0);
    uint16_t* pixels = DOB_ImageLock(image);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) pixels[static_cast<size_t>(y) * c.width + x] = c.pixel(x, y);
    DOB_ImageUnlock(image);
    const MaskRuns mask = MaskRuns::Of(image);
    DOB_ImageRelease(image);
    ASSERT_EQ(mask.Width(), c.width);
    ASSERT_EQ(mask.Height(), c.height);
    EXPECT_LE(mask.Bytes(), c.mostBytes);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) wrong += mask.At(x, y) != c.pixel(x, y);
    EXPECT_EQ(wrong, 0);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {c.width, 0}, {0, c.height}}) EXPECT_EQ(mask.At(x, y), 0);

    const ImageHandle again = mask.ToImage();
    ASSERT_GT(again, 0);
    const MaskRuns twice = MaskRuns::Of(again);
    DOB_ImageRelease(again);
    wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) wrong += twice.At(x, y) != c.pixel(x, y);
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_TRUE(MaskRuns::Of(-5).Empty());
  EXPECT_EQ(MaskRuns().ToImage(), 0);
}

}  // namespace
}  // namespace fc::test
