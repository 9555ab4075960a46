// The level's start and end as the player sees them: the clock shows the
// whole time on the first play frame and its first second lasts a second;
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
  void ToIntro() {
    Press(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s().Start && s().Start->ModeMenuOpen(); }));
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
    for (int i = 0; i < c.levelsWon; ++i) {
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
