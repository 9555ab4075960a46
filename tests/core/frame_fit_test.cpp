// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/frame_fit.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(FrameFitTest, WindowScaleForDesktops) {
  struct Case {
    int width, height, scale;
  } cases[] = {
      {1920, 1080, 2},  // 1280 x 960
      {1920, 1050, 2},  // the same desktop with a panel
      {2560, 1440, 2},
      {3840, 2160, 4},  // 2560 x 1920
      {3840, 2110, 4},
      {1366, 768, 1},
      {1280, 1024, 1},  // 960 lines would leave no room for the title bar
      {1024, 768, 1},
      {800, 600, 1},
      {640, 480, 1},
      {320, 200, 1},  // smaller than the frame: still the frame's own size
      {0, 0, 1},
      {7680, 4320, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowScaleForDesktop(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

TEST(FrameFitTest, FrameInsideDrawable) {
  struct Case {
    int width, height;
    bool smooth;
    FrameRect rect;
  } cases[] = {
      {640, 480, false, {0, 0, 640, 480}},
      {1280, 960, false, {0, 0, 1280, 960}},
      {1920, 1080, false, {320, 60, 1280, 960}},   // fullscreen 1080p: x2 with bars
      {1919, 1439, false, {319, 239, 1280, 960}},  // one pixel short of x3
      {1920, 1440, false, {0, 0, 1920, 1440}},
      {3840, 2160, false, {640, 120, 2560, 1920}},
      {700, 480, false, {30, 0, 640, 480}},
      {320, 480, false, {0, 120, 320, 240}},  // smaller than the frame: shrunk
      {1920, 1080, true, {240, 0, 1440, 1080}},
      {1000, 1000, true, {0, 125, 1000, 750}},
      {640, 480, true, {0, 0, 640, 480}},
      {0, 480, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitFrame(c.width, c.height, c.smooth), c.rect)
        << c.width << "x" << c.height << (c.smooth ? " smooth" : " sharp");
}

TEST(FrameFitTest, PointerToFramePosition) {
  const FrameRect x1{0, 0, 640, 480};
  const FrameRect x2{0, 0, 1280, 960};
  const FrameRect bars{320, 60, 1280, 960};  // 1920 x 1080 fullscreen
  struct Case {
    int windowW, windowH, drawableW, drawableH;
    FrameRect frame;
    int x, y;
    std::optional<FramePoint> expected;
  } cases[] = {
      {640, 480, 640, 480, x1, 0, 0, FramePoint{0, 0}},
      {640, 480, 640, 480, x1, 639, 479, FramePoint{639, 479}},
      {640, 480, 640, 480, x1, 640, 10, std::nullopt},
      {640, 480, 640, 480, x1, -1, 10, std::nullopt},
      {1280, 960, 1280, 960, x2, 641, 481, FramePoint{320, 240}},
      {1280, 960, 1280, 960, x2, 1279, 959, FramePoint{639, 479}},
      {1920, 1080, 1920, 1080, bars, 319, 500, std::nullopt},   // left bar
      {1920, 1080, 1920, 1080, bars, 1600, 500, std::nullopt},  // right bar
      {1920, 1080, 1920, 1080, bars, 500, 59, std::nullopt},    // top bar
      {1920, 1080, 1920, 1080, bars, 320, 60, FramePoint{0, 0}},
      {1920, 1080, 1920, 1080, bars, 1599, 1019, FramePoint{639, 479}},
      {1920, 1080, 1920, 1080, bars, 960, 540, FramePoint{320, 240}},
      // HiDPI: 1280 x 960 points drawn on 2560 x 1920 pixels at x4.
      {1280, 960, 2560, 1920, {0, 0, 2560, 1920}, 640, 480, FramePoint{320, 240}},
      {1280, 960, 2560, 1920, {0, 0, 2560, 1920}, 1279, 959, FramePoint{639, 479}},
  };
  for (const Case& c : cases) {
    auto got = WindowToFrame(c.windowW, c.windowH, c.drawableW, c.drawableH, c.frame, c.x, c.y);
    EXPECT_EQ(got, c.expected) << c.windowW << "x" << c.windowH << " at " << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace fc
