// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every shipped help page, in the frame picture, at every scroll offset and
// over several animation steps at each: the page scrolls only in its text
// area, above the bar of arrows at the bottom (the grass strip fixed at view
// row 392); the bar, the rows under it and the frame around the view stay as
// they were when the page opened. With FLITCATCH_HELP_SHOTS set to a folder
// each offset is also written there as a BMP (scripts/help-scroll-sheet.sh
// makes a contact sheet of them).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/frame_size.h"
#include "gfx/image_decoders.h"
#include "help/help_screen.h"
#include "help/help_viewer.h"
#include "tests/help/help_fixture.h"

namespace fc {
namespace {

constexpr int kScreenW = kFrameWidth, kScreenH = kFrameHeight;
// The top of the bar's grass on every shipped page, in view rows.
constexpr int kBarTop = 392;

bool InTextArea(int x, int y) {
  return x >= kHelpViewX && x < kHelpViewX + kHelpViewWidth && y >= kHelpViewY && y < kHelpViewY + kBarTop;
}

uint32_t Rgb(uint16_t p) {
  const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
}

class HelpPageClipTest : public test::HelpTest {};

TEST_F(HelpPageClipTest, ScrollingAndAnimationsStayInTheTextArea) {
  const char* shots = std::getenv("FLITCATCH_HELP_SHOTS");
  const ImageHandle frame = DOB_ImageLoad(kHelpFramePicture);
  ASSERT_GT(frame, 0);
  ASSERT_EQ(DOB_ImageGetWidth(frame), kScreenW);
  std::vector<uint16_t> framePixels(DOB_ImageLock(frame), DOB_ImageLock(frame) + kScreenW * kScreenH);
  DOB_ImageUnlock(frame);
  DOB_ImageUnlock(frame);
  const ImageHandle canvas = DOB_ImageCreate(kScreenW, kScreenH);
  ASSERT_GT(canvas, 0);
  uint16_t* screen = DOB_ImageLock(canvas);

  const std::vector<std::string> pages = {"index", "2", "3", "4", "5", "6", "7", "8", "9"};
  bool scrolled = false;  // at least one page is longer than the view
  for (const std::string& name : pages) {
    SCOPED_TRACE(name);
    std::copy(framePixels.begin(), framePixels.end(), screen);
    HelpViewer viewer({.view = screen + ptrdiff_t{kHelpViewY} * kScreenW + kHelpViewX,
                       .rowPixels = kScreenW,
                       .width = kHelpViewWidth,
                       .height = kHelpViewHeight,
                       .firstPage = "data/help/" + name + ".hvl"});
    ASSERT_FALSE(viewer.InError());
    uint32_t now = 1000;
    viewer.Step(kHelpNone, now);
    const std::vector<uint16_t> opened(screen, screen + kScreenW * kScreenH);
    size_t outsideFrame = 0;
    for (int i = 0; i < kScreenW * kScreenH; ++i) {
      const int x = i % kScreenW, y = i / kScreenW;
      const bool inView = x >= kHelpViewX && x < kHelpViewX + kHelpViewWidth && y >= kHelpViewY &&
                          y < kHelpViewY + kHelpViewHeight;
      outsideFrame += !inView && opened[size_t(i)] != framePixels[size_t(i)];
    }
    EXPECT_EQ(outsideFrame, 0u) << "pixels drawn outside the view";

    // Steps that changed a pixel outside the text area, and the first such.
    size_t badSteps = 0;
    std::string first;
    for (;;) {
      // Long enough for every frame of the pages' animations to show.
      for (int step = 0; step < 16; ++step) {
        now += 35;
        viewer.Step(kHelpNone, now);
        for (int i = 0; i < kScreenW * kScreenH; ++i) {
          const int x = i % kScreenW, y = i / kScreenW;
          if (InTextArea(x, y) || screen[i] == opened[size_t(i)]) continue;
          if (badSteps++ == 0) {
            first = "at (" + std::to_string(x) + ", " + std::to_string(y) + "), scroll " +
                    std::to_string(viewer.Scroll()) + ", step " + std::to_string(step);
          }
          break;
        }
      }
      if (shots) {
        char file[256];
        std::snprintf(file, sizeof file, "%s/%s_%04u.bmp", shots, name.c_str(), viewer.Scroll());
        test::WriteBmp(file, kScreenW, kScreenH, [&](int x, int y) { return Rgb(screen[y * kScreenW + x]); });
      }
      if (uint64_t(viewer.Scroll()) + kHelpViewHeight >= viewer.PageHeight()) break;
      now += 35;
      viewer.Step(kHelpDown, now);
      scrolled = true;
    }
    EXPECT_EQ(badSteps, 0u) << "steps that drew outside the text area; the first " << first;
  }
  EXPECT_TRUE(scrolled);
  DOB_ImageUnlock(canvas);
}

}  // namespace
}  // namespace fc
