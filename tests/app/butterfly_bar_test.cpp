// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The collection bar as it lands on the screen: in the modes with cells the
// ten boxes sit at x 41 + 56 i, y 400 over the plain toolbar band; in Super
// there are no cells and the sum stands centred on the band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "core/frame_size.h"
#include "game/butterfly_bar.h"
#include "game/game_session.h"
#include "game/start.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

constexpr int kBoxW = 56, kBoxH = 55;
constexpr int kBandH = 94;

class BarTest : public test::GameTest {
 public:
  // From the menu into the first level of the mode `downs` below Arcade.
  void PlayMode(int downs, bool hard) {
    Press(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s().Start && s().Start->ModeMenuOpen(); }));
    for (int i = 0; i < downs; ++i) Tap(kKeyDown, DOB_DOWN);
    Press(kSelectPressed);
    if (downs == 1 || downs == 2) {  // Alphabet and Numeric ask Easy or Hard
      ASSERT_TRUE(FramesUntil([&] { return s().Start && s().Start->ChoiceOpen(); }));
      if (hard) Tap(kKeyDown, DOB_DOWN);
      Press(kSelectPressed);
    }
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateIntro; }));
    Press(kSelectPressed);
    ASSERT_EQ(s().State, StatePlaying);
    Frames(2);
  }
  uint16_t Screen(int x, int y) { return s().ScreenPixels[y * kFrameWidth + x]; }
  // A picture's pixels, row by row.
  std::vector<uint16_t> Picture(const char* name, int w, int h) {
    ImageHandle image = DOB_ImageLoad(name);
    EXPECT_GT(image, 0) << name;
    std::vector<uint16_t> pixels;
    if (image <= 0) return pixels;
    const uint16_t* p = DOB_ImageLock(image);
    for (int i = 0; i < w * h; ++i) pixels.push_back(p[i]);
    DOB_ImageUnlock(image);
    DOB_ImageRelease(image);
    return pixels;
  }
  // With FC_BAR_SHOTS set, the whole screen as a PPM for a look by eye.
  void Shot(const std::string& name) {
    const char* dir = std::getenv("FC_BAR_SHOTS");
    if (!dir) return;
    FILE* f = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6 640 480 255\n");
    for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) {
      const uint16_t v = s().ScreenPixels[i];
      const unsigned char rgb[3] = {uint8_t((v >> 11) << 3), uint8_t(((v >> 5) & 63) << 2), uint8_t((v & 31) << 3)};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }
};

TEST_F(BarTest, CellsSitAtTheirPlacesAndSuperShowsOnlyTheCentredSum) {
  struct Case {
    const char* name;
    int downs;
    bool hard;
    bool cells;
  };
  const Case cases[] = {
      {"arcade", 0, false, true},
      {"alphabet-hard", 1, true, true},
      {"numeric-easy", 2, false, true},
      {"super", 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PlayMode(c.downs, c.hard);
    Shot(c.name);
    const std::vector<uint16_t> band = Picture("data/toolbar.jpg", kFrameWidth, kBandH);
    const std::vector<uint16_t> box = Picture("data/box.jpg", kBoxW, kBoxH);
    ASSERT_FALSE(band.empty());
    ASSERT_FALSE(box.empty());
    if (c.cells) {
      // Level 1 marks only the first cell; the last one is an empty box,
      // and the band around the cells is the toolbar's.
      const int cellX = 41 + 56 * 9;
      for (int y = 0; y < kBoxH; ++y)
        for (int x = 0; x < kBoxW; ++x)
          ASSERT_EQ(Screen(cellX + x, 400 + y), box[size_t(y * kBoxW + x)]) << x << "," << y;
      for (int y = 386; y < kFrameHeight; ++y) {
        ASSERT_EQ(Screen(40, y), band[size_t((y - 386) * kFrameWidth + 40)]) << y;
        ASSERT_EQ(Screen(cellX + kBoxW, y), band[size_t((y - 386) * kFrameWidth + cellX + kBoxW)]) << y;
      }
      continue;
    }
    // Super: every pixel that differs from the band belongs to the sum, and
    // the sum's ink is centred on the screen.
    int left = kFrameWidth, right = -1;
    for (int y = 386; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x)
        if (Screen(x, y) != band[size_t(y - 386) * kFrameWidth + size_t(x)]) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, left) << "no sum on the bar";
    EXPECT_NEAR((left + right) / 2.0, 320.0, 12.0) << left << ".." << right;
  }
}

}  // namespace
}  // namespace fc
