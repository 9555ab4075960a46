// The start menu driven like a player does: arrows and select, and the mouse
// through the menu masks (hover and click), including the Easy/Hard choice,
// the held-key rate, the items that lead elsewhere, and Exit.
#include <gtest/gtest.h>

#include <vector>

#include "game/game_session.h"
#include "app/response_screens.h"
#include "game/start.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

class MenuTest : public test::GameTest {
 public:
  APStartObj& menu() { return *s().Start; }
  void Up() { Tap(kKeyUp, DOB_UP); }
  void Down() { Tap(kKeyDown, DOB_DOWN); }
  void Left() { Tap(kKeyLeft, DOB_LEFT); }
  void Select() {
    Press(kSelectPressed);
    Frames(8);  // the pressed button shows, then its action runs
  }
  bool Started() { return s().State == StateIntro && s().Start == nullptr; }
};

TEST_F(MenuTest, ArrowsWrapInBothMenus) {
  EXPECT_EQ(menu().Selection(), kMenuStart);
  Up();
  EXPECT_EQ(menu().Selection(), kMenuExit);
  Down();
  EXPECT_EQ(menu().Selection(), kMenuStart);
  Down();
  EXPECT_EQ(menu().Selection(), kMenuScores);
  Up();
  Select();  // Start
  ASSERT_TRUE(menu().ModeMenuOpen());
  EXPECT_EQ(menu().Selection(), kMenuArcade);
  Up();
  EXPECT_EQ(menu().Selection(), kMenuSuper);
  Down();
  EXPECT_EQ(menu().Selection(), kMenuArcade);
}

TEST_F(MenuTest, KeyboardChoosesEveryModeAndDifficulty) {
  struct Case {
    const char* what;
    int downs;       // from Arcade
    int choiceDowns; // in the Easy/Hard choice; -1: there is none
    GameMode mode;
    Difficulty difficulty;
  };
  const Case cases[] = {
      {"Arcade", 0, -1, GameMode::Arcade, Difficulty::Easy},
      {"Alphabet Easy", 1, 0, GameMode::Alphabet, Difficulty::Easy},
      {"Alphabet Hard", 1, 1, GameMode::Alphabet, Difficulty::Hard},
      {"Numeric Easy", 2, 0, GameMode::Numeric, Difficulty::Easy},
      {"Numeric Hard, Down twice stays Hard", 2, 2, GameMode::Numeric, Difficulty::Hard},
      {"Super", 3, -1, GameMode::Numeric, Difficulty::Super},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    s().Difficulty = Difficulty::Hard;  // the menu must set it, not inherit it
    Select();
    for (int i = 0; i < c.downs; ++i) Down();
    Select();
    if (c.choiceDowns >= 0) {
      ASSERT_TRUE(menu().ChoiceOpen());
      Up();  // on Easy already: nothing changes
      EXPECT_TRUE(menu().Easy());
      for (int i = 0; i < c.choiceDowns; ++i) Down();
      Select();
    }
    ASSERT_TRUE(Started());
    EXPECT_EQ(s().Mode, c.mode);
    EXPECT_EQ(s().Difficulty, c.difficulty);
    EXPECT_EQ(s().Level, 1u);
  }
}

TEST_F(MenuTest, LeftOrRightClosesTheChoice) {
  Select();
  Down();
  Select();
  ASSERT_TRUE(menu().ChoiceOpen());
  Left();
  EXPECT_FALSE(menu().ChoiceOpen());
  EXPECT_EQ(menu().Selection(), kMenuAlphabet);
  EXPECT_EQ(DOB_ActiveScreenName(), "Diff_Scr");
}

TEST_F(MenuTest, HeldArrowMovesOncePer200Ms) {
  std::vector<uint32_t> seen;
  SetHeldKey(kKeyDown, true);
  DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_DOWN);
  for (int i = 0; i < 29; ++i) {  // about a second
    Frame();
    if (seen.empty() || seen.back() != menu().Selection()) seen.push_back(menu().Selection());
  }
  SetHeldKey(kKeyDown, false);
  // Start, then 5 or 6 steps through the four items.
  EXPECT_GE(seen.size(), 5u);
  EXPECT_LE(seen.size(), 7u);
}

TEST_F(MenuTest, MouseClicksChooseEveryMode) {
  struct Case {
    const char* what;
    int modeY;                 // the mode button on the mode mask
    int choiceX, choiceY;      // 0: no choice
    GameMode mode;
    Difficulty difficulty;
  };
  const Case cases[] = {
      {"Arcade", 170, 0, 0, GameMode::Arcade, Difficulty::Easy},
      {"Alphabet Easy", 240, 466 + 39, 235 + 12, GameMode::Alphabet, Difficulty::Easy},
      {"Alphabet Hard", 240, 466 + 39, 235 + 50, GameMode::Alphabet, Difficulty::Hard},
      {"Numeric Easy", 310, 446 + 39, 306 + 12, GameMode::Numeric, Difficulty::Easy},
      {"Numeric Hard", 310, 446 + 39, 306 + 50, GameMode::Numeric, Difficulty::Hard},
      {"Super", 385, 0, 0, GameMode::Numeric, Difficulty::Super},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Click(320, 235);  // Start
    Frames(10);
    ASSERT_TRUE(menu().ModeMenuOpen());
    EXPECT_EQ(DOB_ActiveScreenName(), "Diff_Scr");
    Click(320, c.modeY);
    if (c.choiceX) {
      Frames(10);
      ASSERT_TRUE(menu().ChoiceOpen());
      MoveMouse(c.choiceX, c.choiceY);  // on the way the hover picks the item
      Frame();
      Click(c.choiceX, c.choiceY);
      // At once: the click posts a select that starts the game.
      Frames(3);
    } else {
      Frames(12);  // the pressed button shows until the next 200 ms update
    }
    ASSERT_TRUE(Started());
    EXPECT_EQ(s().Mode, c.mode);
    EXPECT_EQ(s().Difficulty, c.difficulty);
  }
}

TEST_F(MenuTest, HoverSelectsWithoutPressing) {
  MoveMouse(320, 295);  // Scores
  Frames(2);
  EXPECT_EQ(menu().Selection(), kMenuScores);
  EXPECT_FALSE(menu().Pressed());
  Click(320, 235);
  Frames(10);
  ASSERT_TRUE(menu().ModeMenuOpen());
  Click(320, 240);  // Alphabet
  Frames(10);
  ASSERT_TRUE(menu().ChoiceOpen());
  // Over another mode button the choice closes.
  MoveMouse(320, 310);
  Frames(2);
  EXPECT_FALSE(menu().ChoiceOpen());
  EXPECT_EQ(menu().Selection(), kMenuNumeric);
}

TEST_F(MenuTest, ScoresAndRulesComeBackToTheMenu) {
  for (int downs : {1, 2}) {
    SCOPED_TRACE(downs);
    for (int i = 0; i < downs; ++i) Down();
    if (downs == 1) {
      // Scores: the hi-score screen waits for its OK button.
      Press(kSelectPressed);
      ASSERT_TRUE(FramesUntil([&] { return s().State == StateHiScores; }, 20));
      DOB_PostEventWord(kSelectPressed);
    } else {
      // The help screen runs its own loop, so the words that turn a page and
      // leave it wait in the queue when the Rules action runs: a key release
      // makes the menu update at once, past the 100 ms of the pressed button.
      Press(kSelectPressed);
      Frames(3);
      DOB_PostEvent(DOB_EVENT_KEYUP, DOB_SELECT);
      DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_RIGHT);
      DOB_PostEventWord(kBackPressed);
      Frames(2);
      EXPECT_EQ(PendingEventCount(), 0u);
    }
    Frames(5);
    EXPECT_EQ(s().State, StateMenu);
    ASSERT_NE(s().Start, nullptr);
    EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
    while (menu().Selection() != kMenuStart) Up();
  }
}

TEST_F(MenuTest, ClosingTheWindowDuringTheHelpEndsTheGameLoop) {
  Down();
  Down();
  Press(kSelectPressed);
  Frames(3);
  DOB_PostEvent(DOB_EVENT_KEYUP, DOB_SELECT);
  DOB_PostEventWord(kQuitEvent);  // taken by the help screen, posted again
  bool going = true;
  for (int i = 0; i < 10 && going; ++i) going = Frame();
  EXPECT_FALSE(going);
  EXPECT_EQ(s().World, Scene().World);
  EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
}

TEST_F(MenuTest, ExitAsksAndYesQuits) {
  Up();
  DOB_PostEventWord(kSelectPressed);
  // The answer waits in the queue for the question.
  DOB_PostEventWord(DOB_EVENT_KEYDOWN | DOB_LEFT);
  DOB_PostEventWord(kSelectPressed);
  bool going = true;
  for (int i = 0; i < 20 && going; ++i) going = Frame();
  EXPECT_FALSE(going);
}

}  // namespace
}  // namespace fc
