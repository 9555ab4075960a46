// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The hi-score screen with the game's own response screens: a click on the
// OK button goes through the "Score_Scr" mask as the select word and closes
// the screen; a click beside it does nothing; the menu's mask comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/response_screens.h"
#include "scores/hiscore_screen.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

class HiScoreMaskTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(DOB_LoadResponseScreens(), 0);
    DOB_ActivateScreen("Menu_Scr", true);
  }
};

TEST_F(HiScoreMaskTest, ClicksGoThroughTheScoreMask) {
  struct Case {
    const char* what;
    int x, y;
    bool closes;
  };
  const Case cases[] = {
      {"the middle of the OK button", kOkButtonX + 60, kOkButtonY + 30, true},
      {"its top-left region corner", 272, 414, true},
      {"beside the button", kOkButtonX - 20, kOkButtonY + 30, false},
      {"over the table", 300, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int maskShown = 0;
    ResponseScreenSwitch screens{[] { return DOB_ActiveScreenName(); },
                                 [&](const std::string& name) {
                                   DOB_ActivateScreen(name, true);
                                   // The screen opens with the mask and puts it up again
                                   // for the button: the player clicks then.
                                   // A click that posts nothing leaves the screen waiting:
                                   // the back key, queued behind, then closes it instead.
                                   if (name == kHiScoreMask && ++maskShown == 2) {
                                     DOB_MouseClick(c.x, c.y);
                                     DOB_PostEventWord(kBackPressed);
                                   }
                                 }};
    ASSERT_EQ(HiScoreScreen(std::nullopt, screens), 0);
    EXPECT_EQ(maskShown, 3) << "opening, the button, and back to the opening's mask after it";
    EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
    // After a closing click the back key was never needed.
    EXPECT_EQ(test::DrainEvents(), c.closes ? std::vector<DobEvent>{kBackPressed} : std::vector<DobEvent>{});
  }
}

}  // namespace
}  // namespace fc
