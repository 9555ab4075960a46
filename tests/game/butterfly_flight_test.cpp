// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Butterflies on the virtual clock: flight inside the bounds, the facing
// strips, the coin's spin and flight to the panel, and the release of a
// refused catch.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/game_random.h"
#include "game/game_session.h"
#include "game/butterfly_machine.h"
#include "tests/game/fake_scene.h"

namespace fc {
namespace {

using test::FakeScene;

struct FlightFixture {
  GameSession s;
  FakeScene scene{s};
  uint32_t now = 1000;

  void Frame(uint32_t ms = 35) {
    now += ms;
    s.FrameTime = now;
  }
};

// Every level's speeds and course changes keep a placed butterfly inside
// its bounds, in play and in the intro's narrower room, and it does get
// around.
TEST(ButterflyFlight, StaysWithinItsBoundsOverThousandsOfSteps) {
  for (uint32_t level = 1; level <= 10; ++level) {
    for (uint32_t margin : {0u, 200u}) {
      for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "level " << level << " margin " << margin << " seed " << seed);
        GameSrand(seed * 7919 + level);
        FlightFixture f;
        f.s.Level = level;
        ButterflyMachine b;
        b.Place(margin, 49, 1280, 580);
        b.Reset(level);
        ASSERT_GE(b.x, b.minX);
        ASSERT_LE(b.x, b.maxX);
        ASSERT_GE(b.y, b.minY);
        ASSERT_LE(b.y, b.maxY);
        std::set<std::pair<uint32_t, uint32_t>> seen;
        for (int i = 0; i < 4000; ++i) {
          f.Frame();
          b.Step(f.s, f.scene);
          ASSERT_GE(b.x, b.minX);
          ASSERT_LE(b.x, b.maxX);
          ASSERT_GE(b.y, b.minY);
          ASSERT_LE(b.y, b.maxY);
          ASSERT_LT(b.frame, 8u);
          seen.insert({b.x / 20, b.y / 20});
        }
        EXPECT_GT(seen.size(), 3u);
      }
    }
  }
}

// The wing strip turns with the horizontal move: right shows strip 1, left
// strip 0, and a step without a horizontal move keeps the facing.
TEST(ButterflyFlight, StripsTurnWithTheDirection) {
  GameSrand(99);
  FlightFixture f;
  f.s.Level = 10;
  ButterflyMachine b;
  b.Place(0, 49, 1280, 580);
  b.Reset(10);
  int turnsRight = 0, turnsLeft = 0;
  for (int i = 0; i < 6000; ++i) {
    const uint32_t x = b.x;
    const uint32_t strip = b.strip;
    f.Frame();
    b.Step(f.s, f.scene);
    if (b.x > x) {
      ASSERT_EQ(b.strip, kButterflyStripRight);
      turnsRight += strip == kButterflyStripLeft;
    } else if (b.x < x) {
      ASSERT_EQ(b.strip, kButterflyStripLeft);
      turnsLeft += strip == kButterflyStripRight;
    } else {
      ASSERT_EQ(b.strip, strip);
    }
  }
  EXPECT_GT(turnsRight, 0);
  EXPECT_GT(turnsLeft, 0);
}

TEST(ButterflyFlight, ChoosingACourseReAnchorsTheWaveByTheOldDirection) {
  struct Case {
    uint32_t from, to;
    bool baseX, baseY;  // which base line moves under the butterfly
  };
  const Case cases[] = {
      {2, 1, false, true}, {3, 2, false, true}, {4, 3, false, true}, {1, 3, true, false},
      {1, 4, true, false}, {2, 4, true, false}, {1, 2, false, false}, {3, 4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    // Draw courses until the wanted one comes up.
    for (uint32_t seed = 1;; ++seed) {
      ButterflyMachine b;
      b.x = 500;
      b.y = 300;
      b.baseX = b.baseY = 7;
      b.direction = c.from;
      GameSrand(seed);
      b.ChooseCourse(3);
      if (b.direction != c.to) continue;
      EXPECT_EQ(b.baseX, c.baseX ? 500u : 7u);
      EXPECT_EQ(b.baseY, c.baseY ? 300u : 7u);
      EXPECT_EQ(b.stepInterval, (10 - b.speed) * 4);
      EXPECT_GE(b.speed, 1u);
      EXPECT_LE(b.stepsLeft, 100u - 12u);
      break;
    }
  }
}

// A caught butterfly spins as a coin for two turns, then flies to the
// panel's coin at the top of the view and vanishes there.
TEST(ButterflyFlight, CoinsReachThePanelAndVanish) {
  struct Case {
    uint32_t cameraX, cameraY, x, y;
  };
  const Case cases[] = {{0, 224, 100, 400}, {639, 224, 1200, 500}, {300, 0, 350, 90}, {639, 100, 20, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "camera " << c.cameraX << "," << c.cameraY);
    FlightFixture f;
    f.s.CameraX = c.cameraX;
    f.s.CameraY = c.cameraY;
    f.scene.Fill(0);
    ButterflyMachine& b = f.scene.butterflies[4];
    b.x = c.x;
    b.y = c.y;
    f.Frame();
    ASSERT_TRUE(b.Catch(f.s, f.scene));
    EXPECT_EQ(b.y, c.y + 33);
    EXPECT_EQ(b.strip, kButterflyStripCoin);
    EXPECT_EQ(f.scene.CueCount("BtrflyCatch"), 1);
    const uint32_t caughtAt = f.now;
    while (b.catchState == kButterflyCoinSpinning && f.now - caughtAt < 5000) {
      f.Frame();
      b.Step(f.s, f.scene);
    }
    ASSERT_EQ(b.catchState, kButterflyCoinFlying);
    // Eight coin frames 100 ms apart, the first at once, on 35 ms frames.
    EXPECT_EQ(f.now - caughtAt, 770u);
    const uint32_t tx = c.cameraX + 495;
    const uint32_t ty = c.cameraY;
    int frames = 0;
    while (b.shown && frames < 1000) {
      f.Frame();
      b.Step(f.s, f.scene);
      ++frames;
    }
    EXPECT_FALSE(b.shown);
    EXPECT_EQ(b.x, tx);
    EXPECT_EQ(b.y, ty);
    // 20 px per step, one step per frame, plus the frame that finds it there.
    const uint32_t dx = c.x > tx ? c.x - tx : tx - c.x;
    const uint32_t dy = c.y + 33 > ty ? c.y + 33 - ty : ty - c.y - 33;
    EXPECT_EQ(static_cast<uint32_t>(frames), (std::max(dx, dy) + 19) / 20 + 1);
  }
}

TEST(ButterflyFlight, RefusedCatchWithNothingInOrderReleasesOnlyItself) {
  FlightFixture f;
  f.s.Level = 3;
  f.s.LastInOrder = -1;
  f.scene.Fill(3);
  ButterflyMachine& b = f.scene.butterflies[2];
  const uint32_t y = b.y;
  f.Frame();
  b.Catch(f.s, f.scene);
  b.catchAccepted = 0;
  for (int i = 0; i < 40; ++i) {
    f.Frame();
    b.Step(f.s, f.scene);
  }
  EXPECT_EQ(b.catchState, kButterflyFlying);
  EXPECT_EQ(b.y, y);
  EXPECT_EQ(b.strip, kButterflyStripLeft);
  EXPECT_EQ(b.catchAccepted, 1);
  EXPECT_EQ(f.scene.CueCount("ReleaseBtrfly"), 0);
  EXPECT_EQ(f.scene.releaseNotices, 1);
  EXPECT_EQ(f.s.LastInOrder, -1);
}

// A coin that vanished at the very top of the world comes back as a
// butterfly at the top edge, not above it.
TEST(ButterflyFlight, ReleasedButterflyNeverLandsAboveTheWorld) {
  struct Case {
    uint32_t vanishedY, expectY;
  };
  const Case cases[] = {{0, 0}, {20, 0}, {33, 0}, {34, 1}, {224, 191}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vanished at y " << c.vanishedY);
    FlightFixture f;
    f.s.Level = 3;
    f.scene.Fill(3);
    ButterflyMachine& last = f.scene.butterflies[0];
    last.catchState = kButterflyCoinFlying;
    last.shown = 0;
    last.counted = 1;
    last.y = c.vanishedY;
    f.s.LastInOrder = 0;
    f.s.ToCatch = 2;
    ButterflyMachine& early = f.scene.butterflies[2];
    f.Frame();
    early.Catch(f.s, f.scene);
    early.catchAccepted = 0;
    for (int i = 0; i < 40; ++i) {
      f.Frame();
      early.Step(f.s, f.scene);
    }
    EXPECT_EQ(last.catchState, kButterflyFlying);
    EXPECT_TRUE(last.shown);
    EXPECT_EQ(last.y, c.expectY);
    EXPECT_EQ(f.s.ToCatch, 3u);
    EXPECT_EQ(f.s.LastInOrder, -1);
    EXPECT_EQ(f.scene.CueCount("ReleaseBtrfly"), 1);
  }
}

TEST(ButterflyFlight, SuperRefusesASecondCatchWhileALevelCoinSpins) {
  FlightFixture f;
  f.s.Level = 3;
  f.s.Difficulty = Difficulty::Super;
  f.scene.Fill(3);
  f.Frame();
  ASSERT_TRUE(f.scene.butterflies[0].Catch(f.s, f.scene));
  EXPECT_FALSE(f.scene.butterflies[1].Catch(f.s, f.scene));
  EXPECT_FALSE(f.scene.butterflies[5].Catch(f.s, f.scene));
  EXPECT_EQ(f.scene.butterflies[1].catchState, kButterflyFlying);
  f.s.Difficulty = Difficulty::Hard;
  EXPECT_TRUE(f.scene.butterflies[1].Catch(f.s, f.scene));
}

}  // namespace
}  // namespace fc
