// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// RGB565 packing keeps the top bits of each channel; unpacking and packing
// again gives every one of the 65536 values back.
#include <gtest/gtest.h>

#include "core/pixel_format.h"

namespace fc {
namespace {

TEST(PixelFormat, PackKeepsTheTopBitsOfEachChannel) {
  struct Case {
    unsigned r, g, b;
    uint16_t packed;
  } cases[] = {
      {0, 0, 0, 0x0000},       {255, 255, 255, 0xFFFF}, {255, 0, 255, 0xF81F},
      {0, 255, 0, 0x07E0},     {7, 3, 7, 0x0000},       {8, 4, 8, 0x0821},
      {0x80, 0x80, 0x80, 0x8410},
  };
  for (const Case& c : cases) EXPECT_EQ(PackRgb565(c.r, c.g, c.b), c.packed) << c.r << "," << c.g << "," << c.b;
}

TEST(PixelFormat, UnpackThenPackIsTheIdentity) {
  for (unsigned v = 0; v <= 0xFFFF; ++v) {
    const Rgb888 c = UnpackRgb565(uint16_t(v));
    ASSERT_EQ(PackRgb565(c.r, c.g, c.b), v);
  }
  const Rgb888 white = UnpackRgb565(0xFFFF);
  EXPECT_EQ(white.r + white.g + white.b, 3u * 255);
}

}  // namespace
}  // namespace fc
