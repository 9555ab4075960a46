// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The menu's timing on a clock the test sets itself: a held arrow steps the
// selection exactly every 200 ms, and a pressed button shows for 100 ms
// before its action runs (sooner only if words arrive to wake the menu).
#include <gtest/gtest.h>

#include <vector>

#include "game/game_session.h"
#include "game/start.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

class StartTimingTest : public test::GameTest {
 public:
  APStartObj& menu() { return *s().Start; }
  // One menu update at frame time t with this command and word.
  void UpdateAt(uint32_t t, BoyCommand command, DobEvent word = 0) {
    s().FrameTime = t;
    s().Event = word;
    s().EventType = EventType(word);
    s().EventCode = EventCode(word);
    s().BoyCommand = command;
    menu().Update(0, 0);
  }
};

TEST_F(StartTimingTest, AHeldArrowStepsEveryTwoHundredMilliseconds) {
  const uint32_t t0 = s().FrameTime + 1000;
  std::vector<uint32_t> steps;
  uint32_t selection = menu().Selection();
  for (uint32_t t = t0; t < t0 + 1000; t += 10) {
    UpdateAt(t, cmd::GoDown);
    if (menu().Selection() != selection) steps.push_back(t - t0);
    selection = menu().Selection();
  }
  EXPECT_EQ(steps, (std::vector<uint32_t>{0, 200, 400, 600, 800}));
}

TEST_F(StartTimingTest, APressedButtonShowsForAHundredMillisecondsFirst) {
  struct Case {
    uint32_t wakeAfterMs;  // a word wakes the menu this long after the press
    bool opened;           // the mode menu is open after it
  };
  const Case cases[] = {{50, false}, {90, false}, {100, true}, {150, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "woken after " << c.wakeAfterMs << " ms");
    TearDown();
    SetUp();
    const uint32_t t0 = s().FrameTime + 1000;
    UpdateAt(t0, cmd::Net);  // Start shows pressed from here
    ASSERT_FALSE(menu().ModeMenuOpen());
    UpdateAt(t0 + c.wakeAfterMs, cmd::None, DOB_EVENT_KEYUP | DOB_DOWN);
    EXPECT_EQ(menu().ModeMenuOpen(), c.opened);
  }
}

}  // namespace
}  // namespace fc
