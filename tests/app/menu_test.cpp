// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The start menu driven like a player does: arrows and select, and the mouse
// through the menu masks (hover and click), including the Easy/Hard choice,
// the held-key rate, the items that lead elsewhere, and Exit.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/response_screens.h"
#include "core/frame_size.h"
#include "game/game_session.h"
#include "game/start.h"
#include "gfx/gfx_parts.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

class MenuTest : public test::GameTest {
 public:
  using GameTest::Frames;
  using GameTest::FramesUntil;
  using GameTest::Press;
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

// The menu trembles its button every 200 ms; a key it has no use for (A, the
// pause key on the menu, a release) leaves it as it is, so a child mashing
// the keyboard costs no more presents than the menu left alone. A key it
// uses is shown at once. Ten seconds of menu, a key every 105 ms, with the
// test playing the window: each present request copies the frame.
TEST_F(MenuTest, KeysTheMenuHasNoUseForAskForNoPresent) {
  struct Case {
    const char* what;
    DobEvent press;    // 0: nothing pressed
    DobEvent release;  // 0: the key posts no release
    bool used;
  };
  const Case cases[] = {
      {"nothing pressed", 0, 0, false},
      {"A", DOB_EVENT_KEYDOWN | DOB_KEYA, DOB_EVENT_KEYUP | DOB_KEYA, false},
      {"B", kPausePressed, DOB_EVENT_KEYUP | DOB_KEYB, false},
      {"P", kPausePressed, 0, false},
      {"Down", DOB_EVENT_KEYDOWN | DOB_DOWN, DOB_EVENT_KEYUP | DOB_DOWN, true},
  };
  constexpr int kFrames = 285;  // 10 s, the last press a frame before the end
  constexpr int kPressEvery = 3;
  int quiet = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // The case's own engine has its own display.
    ASSERT_EQ(engine_->gfx.display.CreateWindowedDisplay(kFrameWidth, kFrameHeight), kDisplayOk);
    int presents = 0, pressesShownAtOnce = 0, presses = 0;
    int pressedAt = -1;
    for (int frame = 0; frame < kFrames; ++frame) {
      if (c.press && frame % kPressEvery == 0) {
        if (c.used) SetHeldKey(kKeyDown, true);
        DOB_PostEventWord(c.press);
        pressedAt = frame;
        ++presses;
      } else if (c.release && frame % kPressEvery == 1) {
        if (c.used) SetHeldKey(kKeyDown, false);
        DOB_PostEventWord(c.release);
      }
      GameFrame();
      for (WindowMessage m : TakeWindowMessages()) {
        if (m == WindowMessage::HoverRecheck) DOB_MouseHover();
        if (m != WindowMessage::PresentRequest) continue;
        ++presents;
        // The word is taken at the end of a frame and drawn in the next.
        if (pressedAt >= 0 && frame - pressedAt == 1) ++pressesShownAtOnce;
        BoundGfx().display.CopyToDesktopSurface(BoundGfx().display.BackBuffer());
      }
    }
    if (!c.press) {
      quiet = presents;
      EXPECT_GT(quiet, 40);  // five trembles a second
      EXPECT_LT(quiet, 60);
    } else if (!c.used) {
      EXPECT_EQ(presents, quiet);
    } else {
      EXPECT_EQ(pressesShownAtOnce, presses);
    }
  }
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

// The masks of the two menu levels overlap, and a word the mouse made for
// one level can arrive when the other shows (posted just before the back
// key closed the mode menu, or just before the mode menu opened). A word
// acts only while its own level is on show.
TEST_F(MenuTest, MouseWordsActOnlyOnTheMenuLevelTheyWereMadeFor) {
  struct Case {
    const char* what;
    bool modeMenu;       // on show when the word arrives
    uint32_t user;       // DOB_EVENT_USER number: 10..13 main menu, 14..17 mode menu
    uint32_t code;       // DOB_SELECT for a click, DOB_MOUSEOVER for a hover
    uint32_t selection;  // afterwards
    bool pressed;
  };
  const Case cases[] = {
      {"main menu: its Scores clicked", false, 11, DOB_SELECT, kMenuScores, true},
      {"main menu: its Scores hovered", false, 11, DOB_MOUSEOVER, kMenuScores, false},
      {"main menu: Super clicked", false, 17, DOB_SELECT, kMenuStart, false},
      {"main menu: Alphabet hovered", false, 15, DOB_MOUSEOVER, kMenuStart, false},
      {"mode menu: its Super clicked", true, 17, DOB_SELECT, kMenuSuper, true},
      {"mode menu: its Numeric hovered", true, 16, DOB_MOUSEOVER, kMenuNumeric, false},
      {"mode menu: Scores clicked", true, 11, DOB_SELECT, kMenuAlphabet, false},
      {"mode menu: Scores hovered", true, 11, DOB_MOUSEOVER, kMenuAlphabet, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Select();  // Start: the mode menu
    ASSERT_TRUE(menu().ModeMenuOpen());
    Down();  // Alphabet
    if (!c.modeMenu) DOB_PostEventWord(kBackPressed);  // the main menu again, Start selected
    DOB_PostEventWord(DOB_EVENT_USER(c.user) | c.code);
    Frames(c.modeMenu ? 2 : 3);
    EXPECT_EQ(menu().ModeMenuOpen(), c.modeMenu);
    EXPECT_EQ(menu().Selection(), c.selection);
    EXPECT_EQ(menu().Pressed(), c.pressed);
    if (c.pressed) continue;
    Frames(10);  // nothing was pressed, so nothing happens
    EXPECT_EQ(s().State, StateMenu);
    EXPECT_EQ(menu().ModeMenuOpen(), c.modeMenu);
    EXPECT_EQ(menu().Selection(), c.selection);
    EXPECT_FALSE(menu().ChoiceOpen());
  }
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
  EXPECT_EQ(s().World.get(), BoundGfx().scene.World);
  EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
}

// X leaves the pointer where it was when the window opened: over the
// window's centre, which is Start on the main menu and Alphabet on the mode
// menu. The one move the window sees is the pointer entering it; after that
// the menu must go by the keys alone.
TEST_F(MenuTest, RestingPointerLeavesEnterEnterToArcade) {
  struct Case {
    const char* what;
    int x, y;
  };
  const Case cases[] = {
      {"window centre: Start, then Alphabet", 320, 240},
      {"above Start: then Arcade", 320, 170},
      {"between Rules and Exit: then Super", 320, 385},
      {"beside Numeric, where its Easy/Hard choice opens", 470, 315},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    MoveMouse(c.x, c.y);
    Frames(3);
    Select();
    ASSERT_TRUE(menu().ModeMenuOpen());
    EXPECT_EQ(menu().Selection(), kMenuArcade);
    Select();
    ASSERT_TRUE(Started());
    EXPECT_EQ(s().Mode, GameMode::Arcade);
    EXPECT_EQ(s().Level, 1u);
  }
}

// The pointer rests on Alphabet while the keys open its choice; the first
// small move is announced on the choice's mask, and must not close it.
TEST_F(MenuTest, NudgingThePointerOnTheChosenModeKeepsItsChoice) {
  MoveMouse(320, 240);
  Frames(2);
  Select();
  Down();
  Select();
  ASSERT_TRUE(menu().ChoiceOpen());
  MoveMouse(322, 241);
  Frames(2);
  EXPECT_TRUE(menu().ChoiceOpen());
  EXPECT_EQ(menu().Selection(), kMenuAlphabet);
  MoveMouse(320, 310);  // Numeric
  Frames(2);
  EXPECT_FALSE(menu().ChoiceOpen());
}

// The mouse answers on the menu that is on screen, whatever way it got there.
TEST_F(MenuTest, TheMaskFollowsTheMenuOnScreen) {
  struct Step {
    const char* what;
    std::function<void(MenuTest&)> act;
    const char* mask;
  };
  const Step steps[] = {
      {"the main menu", [](MenuTest&) {}, "Menu_Scr"},
      {"Start pressed, not yet open", [](MenuTest& t) { t.Press(kSelectPressed); }, "Menu_Scr"},
      {"the mode menu", [](MenuTest& t) { t.Frames(8); }, "Diff_Scr"},
      {"Alphabet's choice", [](MenuTest& t) { t.Down(); t.Select(); }, "Diff2_Scr"},
      {"the choice closed", [](MenuTest& t) { t.Left(); }, "Diff_Scr"},
      {"Numeric's choice", [](MenuTest& t) { t.Down(); t.Select(); }, "Diff3_Scr"},
      {"back to the main menu", [](MenuTest& t) { t.Press(kBackPressed); }, "Menu_Scr"},
      {"Scores and back",
       [](MenuTest& t) {
         t.Down();
         t.Press(kSelectPressed);
         ASSERT_TRUE(t.FramesUntil([&] { return t.s().State == StateHiScores; }, 20));
         DOB_PostEventWord(kSelectPressed);  // the hi-score screen's OK
         t.Frames(5);
       },
       "Menu_Scr"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    st.act(*this);
    EXPECT_EQ(DOB_ActiveScreenName(), st.mask);
  }
}

// Enter, then Escape while Start still shows pressed, then No.
TEST_F(MenuTest, BackDuringAPressCancelsItAndTheMouseStillWorks) {
  MoveMouse(320, 240);
  Frames(2);
  Press(kSelectPressed);
  ASSERT_TRUE(menu().Pressed());
  DOB_PostEventWord(kBackPressed);
  DOB_PostEventWord(kSelectPressed);  // No, chosen at first
  Frames(12);
  EXPECT_FALSE(menu().ModeMenuOpen());
  EXPECT_FALSE(menu().Pressed());
  EXPECT_EQ(menu().Selection(), kMenuStart);
  EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");

  MoveMouse(320, 295);  // Scores
  Frames(2);
  EXPECT_EQ(menu().Selection(), kMenuScores);
  Click(320, 235);  // Start
  Frames(10);
  ASSERT_TRUE(menu().ModeMenuOpen());
  MoveMouse(320, 385);  // Super
  Frames(2);
  EXPECT_EQ(menu().Selection(), kMenuSuper);
  Click(320, 170);  // Arcade
  Frames(12);
  ASSERT_TRUE(Started());
  EXPECT_EQ(s().Mode, GameMode::Arcade);
}

// Start, Alphabet, then the back key: the main menu takes the mouse again.
TEST_F(MenuTest, BackFromTheChoiceGivesTheMainMenuItsMouse) {
  Click(320, 235);  // Start
  Frames(10);
  Click(320, 240);  // Alphabet
  Frames(10);
  ASSERT_TRUE(menu().ChoiceOpen());
  Press(kBackPressed);
  ASSERT_FALSE(menu().ModeMenuOpen());
  Frames(7);
  EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
  MoveMouse(320, 295);  // Scores
  Frames(2);
  EXPECT_EQ(menu().Selection(), kMenuScores);
  Click(320, 295);
  ASSERT_TRUE(FramesUntil([&] { return s().State == StateHiScores; }, 20));
  DOB_PostEventWord(kSelectPressed);  // the hi-score screen's OK
  Frames(5);
  EXPECT_EQ(s().State, StateMenu);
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
