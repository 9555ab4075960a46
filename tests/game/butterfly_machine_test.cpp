// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Single flight steps of a butterfly against values worked out by hand from
// the flight rule (ny = trunc(sin(0.017 * nx) * A) + base, and the same with
// x and y swapped for the vertical courses), and where Reset anchors the
// wave before the first course moves it.
#include <gtest/gtest.h>

#include "core/game_random.h"
#include "game/butterfly_machine.h"
#include "game/game_session.h"
#include "tests/game/fake_scene.h"

namespace fc {
namespace {

TEST(ButterflyStep, OneStepFollowsTheSineWaveOfItsCourse) {
  struct Case {
    uint32_t direction, x, y, speed, amplitude, baseX, baseY;
    uint32_t nx, ny;  // by hand
  };
  // sin(0.017 * 105) = sin(1.785) = 0.97715, x 50 = 48.86 -> 48: 300 + 48.
  // sin(0.017 * 197) = sin(3.349) = -0.20592, x 40 = -8.24 -> -8: 250 - 8.
  // sin(0.017 * 293) = sin(4.981) = -0.96414, x 80 = -77.13 -> -77: 500 - 77.
  // sin(0.017 * 152) = sin(2.584) = 0.52914, x 99 = 52.39 -> 52: 600 + 52.
  // sin(0.017 * 56) = sin(0.952) = 0.81459, x 60 = 48.88 -> 48: 420 + 48.
  // sin(0.017 * 84) = sin(1.428) = 0.98982, x 33 = 32.66 -> 32: 700 + 32.
  // sin(0.017 * 691) = sin(11.747) = -0.73073, x 25 = -18.27 -> -18: 200 - 18.
  const Case cases[] = {
      {2, 100, 0, 5, 50, 0, 300, 105, 348},  {1, 200, 0, 3, 40, 0, 250, 197, 242},
      {3, 0, 300, 7, 80, 500, 0, 423, 293},  {4, 0, 150, 2, 99, 600, 0, 652, 152},
      {2, 52, 0, 4, 60, 0, 420, 56, 468},    {3, 0, 90, 6, 33, 700, 0, 732, 84},
      {1, 700, 0, 9, 25, 0, 200, 691, 182},
  };
  GameSession s;
  test::FakeScene scene{s};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " from " << c.x << "," << c.y);
    ButterflyMachine b;
    b.direction = c.direction;
    b.x = c.x;
    b.y = c.y;
    b.speed = c.speed;
    b.amplitude = c.amplitude;
    b.baseX = c.baseX;
    b.baseY = c.baseY;
    b.minX = b.minY = 0;
    b.maxX = b.maxY = 100000;
    b.stepsLeft = 50;
    b.stepInterval = 0;
    s.FrameTime = 1000;
    b.Step(s, scene);
    EXPECT_EQ(b.x, c.nx);
    EXPECT_EQ(b.y, c.ny);
    EXPECT_EQ(b.direction, c.direction);  // the course held
  }
}

// Before any course has been taken the wave swings about the amplitude
// itself; only left and up move a base line under the butterfly at once.
TEST(ButterflyStep, ResetAnchorsTheWaveOnTheAmplitude) {
  struct Case {
    uint32_t direction;
    bool baseXHere, baseYHere;  // anchored at the butterfly, else at the amplitude
  };
  const Case cases[] = {{1, false, true}, {2, false, false}, {3, true, false}, {4, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first direction " << c.direction);
    bool found = false;
    for (int seed = 1; seed < 500 && !found; ++seed) {
      ButterflyMachine b;
      b.x = 500;
      b.y = 300;
      b.amplitude = 37;
      GameSrand(uint32_t(seed));
      b.Reset(1);
      if (b.direction != c.direction) continue;
      found = true;
      EXPECT_EQ(b.baseX, c.baseXHere ? 500u : 37u);
      EXPECT_EQ(b.baseY, c.baseYHere ? 300u : 37u);
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace fc
