// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Next button of a finished level: pressed, it shows pressed for 100 ms
// and only then does the next level begin.
#include <gtest/gtest.h>

#include "game/butterfly.h"
#include "game/game_session.h"
#include "game/message.h"
#include "game/start.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

class MessageTest : public test::GameTest {};

TEST_F(MessageTest, TheNextButtonShowsPressedForAHundredMilliseconds) {
  Press(kSelectPressed);
  ASSERT_TRUE(FramesUntil([&] { return s().Start && s().Start->ModeMenuOpen(); }));
  Press(kSelectPressed);
  ASSERT_TRUE(FramesUntil([&] { return s().State == StateIntro; }));
  Press(kSelectPressed);
  ASSERT_EQ(s().State, StatePlaying);
  ButterflyMachine& m = s().Butterflies[0]->Machine();
  m.catchState = kButterflyCoinFlying;
  m.shown = 0;
  ASSERT_TRUE(FramesUntil([&] { return s().State == StateLevelDone; }));

  s().State = StateNextLevel;  // what Enter on the finished level does
  const uint32_t t0 = s().FrameTime + 1000;
  uint32_t begun = 0;
  for (uint32_t t = t0; t < t0 + 500 && !begun; t += 10) {
    s().FrameTime = t;
    s().Message->Update(0, 0);
    if (s().Level == 2) begun = t - t0;
  }
  EXPECT_EQ(begun, 100u);
}

}  // namespace
}  // namespace fc
