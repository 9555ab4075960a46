// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The scene objects with the game's real pictures: strip sizes the rules
// rely on, the mirrored strips, the shared coin, labels painted on every
// wing frame, and the panel's digits.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/engine.h"
#include "core/events.h"
#include "game/boy.h"
#include "game/butterfly.h"
#include "game/engine_owner.h"
#include "game/front.h"
#include "game/game_session.h"
#include "game/level_content.h"
#include "game/time_score.h"
#include "gfx/font_obj.h"
#include "gfx/image_store.h"

namespace fc {
namespace {

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.emplace(&clock_);
    StartGameClock();
    s.Level = 3;
    s.OtherImg =
        std::make_unique<APOtherImgObj>(ImageObjOptions{.capacity = 2, .frameCount = 4, .imageName = "data/coin.tga"});
    s.Font = std::make_unique<APGameFontObj>(
        FontObjOptions{.capacity = 3, .frameCount = 95, .spacing = -6, .key = 0xFFFFFF, .imageName = "data/font1.tga"});
  }
  void TearDown() override {
    s.Font.reset();
    s.OtherImg.reset();
    DOB_ImageReleaseAll();
    SetEngineRunning(false);
    owner_.reset();
  }

  static std::vector<uint16_t> Pixels(ImageHandle image) {
    const uint16_t* p = DOB_ImageLock(image);
    const size_t n = size_t(DOB_ImageGetWidth(image)) * size_t(DOB_ImageGetHeight(image));
    std::vector<uint16_t> out(p, p + n);
    DOB_ImageUnlock(image);
    return out;
  }

  VirtualClock clock_{5000};
  // Fresh per case.
  std::optional<Engine> owner_;
  GameSession s;
};

// The rules' default sizes are those of the pictures, so the rules run the
// same with and without them.
TEST_F(PictureTest, PicturesHaveTheSizesTheRulesUse) {
  APBoyObj boy({.capacity = 8, .frameCount = 10, .imageName = "data/walkboy1.tga"}, s);
  const BoyMachine plain;
  ASSERT_EQ(boy.stripCount, 8u);
  for (uint32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DOB_ImageIsValid(boy.strips[i].image), 1);
    EXPECT_EQ(boy.strips[i].frameCount, plain.strips[i].frames);
    EXPECT_EQ(boy.strips[i].frameWidth, plain.strips[i].width);
    EXPECT_EQ(boy.strips[i].frameHeight, plain.strips[i].height);
    EXPECT_EQ(boy.strips[i].transparent, 1);
  }
  const ButterflyMachine flyer;
  for (uint32_t kind = 0; kind < 30; ++kind) {
    SCOPED_TRACE(kind);
    APButterflyObj b(kind, s);
    ASSERT_EQ(b.stripCount, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(DOB_ImageIsValid(b.strips[i].image), 1);
      EXPECT_EQ(b.strips[i].frameWidth, flyer.strips[i].width);
      EXPECT_EQ(b.strips[i].frameHeight, flyer.strips[i].height);
    }
  }
}

// Frame k facing right is frame 7 - k facing left, turned round; the coin
// stays with the shared pictures when the butterfly goes.
TEST_F(PictureTest, MirroredWingsAndTheSharedCoin) {
  const ImageHandle coin = s.OtherImg->strips[kOtherCoin].image;
  {
    APButterflyObj b(4, s);
    const ImageHandle left = b.strips[0].image, right = b.strips[1].image;
    const int w = 49;
    for (int k = 0; k < 8; ++k) {
      for (int yy = 0; yy < 73; yy += 6) {
        for (int xx = 0; xx < w; xx += 3) {
          ASSERT_EQ(DOB_ImageGetPixel(right, k * w + xx, yy), DOB_ImageGetPixel(left, (7 - k) * w + (w - 1 - xx), yy))
              << k << " " << xx << " " << yy;
        }
      }
    }
    EXPECT_EQ(b.strips[2].image, coin);
  }
  EXPECT_EQ(DOB_ImageIsValid(coin), 1);
}

TEST_F(PictureTest, LabelsArePaintedOnEveryWingFrame) {
  struct Case {
    GameMode mode;
    uint32_t label;
  };
  const Case cases[] = {{GameMode::Numeric, 7}, {GameMode::Numeric, 42}, {GameMode::Alphabet, 'K'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    s.Mode = c.mode;
    APButterflyObj b(9, s);
    const std::vector<uint16_t> before0 = Pixels(b.strips[0].image);
    const std::vector<uint16_t> before1 = Pixels(b.strips[1].image);
    uint16_t* const fontTarget = s.Font->target;
    PaintLabel(s, b, c.label);
    EXPECT_EQ(s.Font->target, fontTarget);
    EXPECT_EQ(s.Font->CurrentFont(), 0u);
    const std::vector<uint16_t> after0 = Pixels(b.strips[0].image);
    const std::vector<uint16_t> after1 = Pixels(b.strips[1].image);
    // Each frame changes inside the badge's place and nowhere else; the
    // badge lands at x 24 facing left and x 8 facing right.
    for (uint32_t strip = 0; strip < 2; ++strip) {
      const auto& before = strip == 0 ? before0 : before1;
      const auto& after = strip == 0 ? after0 : after1;
      const uint32_t at = strip == 0 ? 24 : 8;
      for (uint32_t k = 0; k < 8; ++k) {
        int changed = 0;
        for (uint32_t yy = 0; yy < 73; ++yy) {
          for (uint32_t xx = 0; xx < 49; ++xx) {
            const size_t i = size_t(yy) * 392 + k * 49 + xx;
            const bool inBadge = xx >= at && xx < at + 24 && yy < 24;
            if (!inBadge) {
              ASSERT_EQ(after[i], before[i]) << "strip " << strip << " frame " << k;
            } else {
              changed += after[i] != before[i];
            }
          }
        }
        EXPECT_GT(changed, 40) << "strip " << strip << " frame " << k;
      }
    }
  }
}

TEST_F(PictureTest, PanelWritesDigitsIntoItsOwnClouds) {
  APTimeScoreObj panel({.capacity = 4, .imageName = "data/clock.tga"}, s);
  ASSERT_EQ(panel.stripCount, 4u);
  EXPECT_EQ(panel.CoinX(), 495u);
  EXPECT_EQ(panel.CoinY(), 40u);
  panel.PointFontAtScore(*s.Font);
  const ImageHandle time = panel.strips[2].image, score = panel.strips[3].image;
  ASSERT_NE(time, score);
  const std::vector<uint16_t> cloud = Pixels(time);
  ASSERT_EQ(Pixels(score), cloud);

  panel.ShowScore(0);
  const std::vector<uint16_t> zeros = Pixels(score);
  EXPECT_NE(zeros, cloud);
  EXPECT_EQ(Pixels(time), cloud);
  panel.ShowScore(1234);
  const std::vector<uint16_t> digits = Pixels(score);
  EXPECT_NE(digits, zeros);
  // Writing again wipes what was there: the same value gives the same field.
  panel.ShowScore(0);
  EXPECT_EQ(Pixels(score), zeros);

  panel.ShowTime(75);
  const std::vector<uint16_t> t75 = Pixels(time);
  EXPECT_NE(t75, cloud);
  EXPECT_EQ(Pixels(score), zeros);
  panel.ShowTime(350);
  panel.ShowTime(75);
  EXPECT_EQ(Pixels(time), t75);
  // The font is back on the score field.
  EXPECT_EQ(s.Font->target, DOB_ImageLock(score));
}

}  // namespace
}  // namespace fc
