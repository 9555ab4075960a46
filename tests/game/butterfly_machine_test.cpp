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
  struct Point {
    uint32_t x = 0, y = 0;
  };
  struct Case {
    uint32_t direction = 0;
    Point at{};
    uint32_t speed = 0, amplitude = 0;
    Point base{};
    Point next{};  // by hand
  };
  // sin(0.017 * 105) = sin(1.785) = 0.97715, x 50 = 48.86 -> 48: 300 + 48.
  // sin(0.017 * 197) = sin(3.349) = -0.20592, x 40 = -8.24 -> -8: 250 - 8.
  // sin(0.017 * 293) = sin(4.981) = -0.96414, x 80 = -77.13 -> -77: 500 - 77.
  // sin(0.017 * 152) = sin(2.584) = 0.52914, x 99 = 52.39 -> 52: 600 + 52.
  // sin(0.017 * 56) = sin(0.952) = 0.81459, x 60 = 48.88 -> 48: 420 + 48.
  // sin(0.017 * 84) = sin(1.428) = 0.98982, x 33 = 32.66 -> 32: 700 + 32.
  // sin(0.017 * 691) = sin(11.747) = -0.73073, x 25 = -18.27 -> -18: 200 - 18.
  const Case cases[] = {
      {.direction = 2, .at = {100, 0}, .speed = 5, .amplitude = 50, .base = {0, 300}, .next = {105, 348}},
      {.direction = 1, .at = {200, 0}, .speed = 3, .amplitude = 40, .base = {0, 250}, .next = {197, 242}},
      {.direction = 3, .at = {0, 300}, .speed = 7, .amplitude = 80, .base = {500, 0}, .next = {423, 293}},
      {.direction = 4, .at = {0, 150}, .speed = 2, .amplitude = 99, .base = {600, 0}, .next = {652, 152}},
      {.direction = 2, .at = {52, 0}, .speed = 4, .amplitude = 60, .base = {0, 420}, .next = {56, 468}},
      {.direction = 3, .at = {0, 90}, .speed = 6, .amplitude = 33, .base = {700, 0}, .next = {732, 84}},
      {.direction = 1, .at = {700, 0}, .speed = 9, .amplitude = 25, .base = {0, 200}, .next = {691, 182}},
  };
  GameSession s;
  test::FakeScene scene{s};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " from " << c.at.x << "," << c.at.y);
    ButterflyMachine b;
    b.direction = c.direction;
    b.x = c.at.x;
    b.y = c.at.y;
    b.speed = c.speed;
    b.amplitude = c.amplitude;
    b.baseX = c.base.x;
    b.baseY = c.base.y;
    b.minX = b.minY = 0;
    b.maxX = b.maxY = 100000;
    b.stepsLeft = 50;
    b.stepInterval = 0;
    s.FrameTime = 1000;
    b.Step(s, scene);
    EXPECT_EQ(b.x, c.next.x);
    EXPECT_EQ(b.y, c.next.y);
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
