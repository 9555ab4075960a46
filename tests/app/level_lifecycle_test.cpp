// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The level's start and end as the player sees them: the clock shows the
// whole time on the first play frame and its first second lasts a second;
// play ends when the clock reaches 0, the level's time after it began;
// the intro places the butterflies 200 px in from the world's edges and play
// does not; leaving a level frees its background picture.
#include <gtest/gtest.h>

#include <vector>

#include "app/game_flow.h"
#include "game/butterfly.h"
#include "game/game_session.h"
#include "game/start.h"
#include "game/time_score.h"
#include "gfx/framebuffer.h"
#include "gfx/image_store.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

class LevelLifecycleTest : public test::GameTest {
 public:
  // Start, then the mode `downs` steps below Arcade: the first level's intro.
  void ToIntro(int downs = 0) {
    Press(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s().Start && s().Start->ModeMenuOpen(); }));
    for (int i = 0; i < downs; ++i) Tap(kKeyDown, DOB_DOWN);
    Press(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateIntro; }));
  }
  // From an intro, every level butterfly netted at once: the next intro.
  void WinLevel() {
    Press(kSelectPressed);  // skip the intro
    for (uint32_t k = 0; k < s().Level; ++k) {
      ButterflyMachine& m = s().Butterflies[k]->Machine();
      m.catchState = kButterflyCoinFlying;
      m.shown = 0;
    }
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateLevelDone; }));
    Press(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateIntro; }));
  }
  // The clock's digit field (the panel's strip 2) as it is now.
  std::vector<uint16_t> TimeField() {
    const ImageStrip& strip = s().Panel->strips[2];
    const uint16_t* p = DOB_ImageLock(strip.image);
    std::vector<uint16_t> field;
    for (uint32_t y = 0; y < strip.frameHeight; ++y)
      for (uint32_t x = 0; x < strip.frameWidth; ++x) field.push_back(p[y * (strip.pitch / 2) + x]);
    DOB_ImageUnlock(strip.image);
    return field;
  }
};

TEST_F(LevelLifecycleTest, TheClockShowsTheWholeTimeAndTheFirstSecondLastsASecond) {
  struct Case {
    const char* name;
    int levelsWon;  // levels played through before the one looked at
  };
  for (const Case& c : {Case{"level 1", 0}, Case{"level 2", 1}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ToIntro();
    for (int i = 0; i < c.levelsWon; ++i) WinLevel();
    const uint32_t full = s().LevelTable[s().Level].seconds;
    // Enter ends the intro: the first play frame is drawn with the frame
    // that takes the key.
    DOB_PostEventWord(kSelectPressed);
    Frame();
    Frame();
    ASSERT_EQ(s().State, StatePlaying);
    const std::vector<uint16_t> shown = TimeField();
    const uint32_t start = DOB_GameClock();
    s().Panel->ShowTime(full);
    EXPECT_EQ(shown, TimeField()) << "the first play frame shows " << full << " s";
    s().Panel->ShowTime(s().TimeLeft);
    EXPECT_EQ(s().TimeLeft, full);
    ASSERT_TRUE(FramesUntil([&] { return s().TimeLeft != full; }));
    EXPECT_EQ(s().TimeLeft, full - 1);
    const uint32_t firstSecond = s().FrameTime - start;
    EXPECT_GE(firstSecond, 1000u);
    EXPECT_LT(firstSecond, 1000u + 2 * kFramePeriodMs);
  }
}

// Play stops on the frame whose tick takes the clock to 0, with 00:00 shown,
// the level's time after the first play frame went up (the ticks keep to
// whole seconds from there; each falls on the first frame at or after its
// second), so the clock never sits at 0 while the boy still plays.
TEST_F(LevelLifecycleTest, PlayEndsWhenTheClockReachesZeroAfterTheLevelsTime) {
  struct Case {
    const char* name;
    int modeDowns;  // in the mode menu, from Arcade
    uint32_t level;
  };
  const Case cases[] = {
      {"Arcade level 1", 0, 1},
      {"Arcade level 10", 0, 10},
      {"Super level 1", 3, 1},
      {"Super level 10", 3, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ToIntro(c.modeDowns);
    while (s().Level < c.level && !HasFatalFailure()) WinLevel();
    if (HasFatalFailure()) return;
    const uint32_t seconds = s().LevelTable[s().Level].seconds;
    DOB_PostEventWord(kSelectPressed);
    Frame();
    Frame();
    ASSERT_EQ(s().State, StatePlaying);
    const uint32_t start = s().LastSecondTick;
    uint32_t lastPlayFrame = 0;
    uint32_t lastShown = seconds;
    ASSERT_TRUE(FramesUntil(
        [&] {
          if (s().State == StatePlaying) {
            lastPlayFrame = s().FrameTime;
            lastShown = s().TimeLeft;
          }
          return s().State == StateTimeOver;
        },
        int(seconds * 1100 / kFramePeriodMs)));
    EXPECT_EQ(lastShown, 1u) << "the last play frame shows one second left";
    EXPECT_EQ(s().TimeLeft, 0u);
    const uint32_t lasted = s().FrameTime - start;
    EXPECT_GE(lasted, seconds * 1000);
    EXPECT_LT(lasted, seconds * 1000 + kFramePeriodMs);
    EXPECT_LT(lastPlayFrame - start, seconds * 1000);
    std::vector<uint16_t> zero = TimeField();
    s().Panel->ShowTime(0);
    EXPECT_EQ(zero, TimeField()) << "the clock shows 00:00 when play ends";
  }
}

// minimum x = margin + amplitude + 10; maximum x = 1280 - amplitude -
// margin - 49 - 11; the same margin on y (+ 60 at the top).
TEST_F(LevelLifecycleTest, TheIntroKeepsButterfliesTwoHundredPixelsFromTheEdges) {
  ToIntro();
  struct Case {
    const char* when;
    uint32_t margin;
  };
  for (const Case& c : {Case{"intro", 200}, Case{"play", 0}}) {
    SCOPED_TRACE(c.when);
    if (c.margin == 0) {
      Press(kSelectPressed);
      ASSERT_EQ(s().State, StatePlaying);
    }
    for (uint32_t k = 0; k < s().Level; ++k) {
      const ButterflyMachine& m = s().Butterflies[k]->Machine();
      EXPECT_EQ(m.minX, c.margin + m.amplitude + 10);
      EXPECT_EQ(m.maxX, 1280 - m.amplitude - c.margin - 49 - 11);
      EXPECT_EQ(m.minY, c.margin + m.amplitude + 60);
    }
  }
}

// Each trip from the menu into a level and back leaves the same pictures
// behind (the last level's butterflies wait for the next level); a
// background kept on leaving would add one per trip.
TEST_F(LevelLifecycleTest, LeavingALevelFreesItsBackground) {
  std::vector<size_t> counts;
  for (int trip = 0; trip < 3; ++trip) {
    ToIntro();
    Press(kSelectPressed);
    ASSERT_EQ(s().State, StatePlaying);
    ASSERT_TRUE(DOB_ImageIsValid(s().World->background));
    Press(kBackPressed);
    ASSERT_EQ(s().State, StateMenu);
    Frames(3);
    counts.push_back(ImageStoreLiveCount());
  }
  EXPECT_EQ(counts[1], counts[0]);
  EXPECT_EQ(counts[2], counts[0]);
}

}  // namespace
}  // namespace fc
