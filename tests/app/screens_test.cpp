// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse response screens: loading and its four failures, hover and click
// posting, activation and the re-check it asks of the window, dialog masks,
// and the game's own table with its masks.
#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "app/response_screens.h"
#include "core/shell_cells.h"
#include "core/window_messages.h"
#include "gfx/colors.h"
#include "gfx/image_store.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

using test::DrainEvents;
using test::EngineTest;
using test::ScratchDir;
using test::WriteBmp;

// Mask A, 40 x 20. Top row band: red | green | blue | magenta, 10 px each.
// Bottom band: white (feedback) | 112233 (listed twice) | magenta.
uint32_t MaskA(int x, int y) {
  // The x ranges here and below are in tens, so x / 10 gives 0 to 3 for the 40 columns of the
  // mask. A wider mask would read past the end of kTop.
  if (y < 10) {
    static const uint32_t kTop[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF};
    return kTop[x / 10];
  }
  if (x < 10) return 0xFFFFFF;
  // This colour has no round 16-bit form, so it shows how the loader narrows a colour: 11, 22 and
  // 33 keep their top 5, 6 and 5 bits and become 2, 8 and 6.
  if (x < 20) return 0x112233;
  return 0xFF00FF;
}

// A Resp_scr line gives a screen its name, its mask picture and the prefix of its colour lines.
// Each colour line then ties a mask colour to an event type and an action. Blue and black are left
// out on purpose of A's list, as the tests need colours without an entry.
const char* const kGoodIni =
    "[Mouse]\n"
    "Resp_scr_0 = A_Scr, mask_a.bmp, A_color\n"
    "Resp_scr_1 = B_Scr, mask_b.bmp, B_color\n"
    "Resp_scr_2 = Dlg_Scr, mask_dlg.bmp, Dlg_color\n"
    "// A\n"
    "A_color0 = FF0000, DOB_EVENT_USER10, DOB_MOUSESTANDART\n"
    "A_color1 = 00FF00, DOB_EVENT_KEYDOWN, DOB_SELECT\n"
    "A_color2 = FFFFFF, DOB_EVENT_SYSTEM, ORIOLE_SITE_FEEDBACK_SHOW\n"
    "A_color3 = 112233, DOB_EVENT_KEYDOWN, DOB_LEFT\n"
    "A_color4 = 112233, DOB_EVENT_KEYDOWN, DOB_RIGHT\n"
    "B_color0 = 00FF00, DOB_EVENT_KEYDOWN, DOB_KEYC\n"
    "Dlg_color0 = FF0000, DOB_EVENT_USER11, DOB_MOUSESTANDART\n";

class ScreensTest : public EngineTest {
 protected:
  // The masks must be on disk before a test loads the table, since a mask that cannot be read ends
  // the load.
  void SetUp() override {
    EngineTest::SetUp();
    WriteBmp(dir_.Path("mask_a.bmp"), 40, 20, MaskA);
    WriteBmp(dir_.Path("mask_b.bmp"), 40, 20, [](int, int) { return 0x00FF00u; });
    WriteBmp(dir_.Path("mask_dlg.bmp"), 8, 4, [](int, int) { return 0xFF0000u; });
    dir_.Write("good.ini", kGoodIni);
  }
  // The messages left by the load are thrown away, so that a later HoverRechecks counts only what
  // the test itself caused. A failed ASSERT here leaves this helper but not the calling test.
  void LoadGood() {
    ASSERT_EQ(LoadResponseScreensFrom("good.ini"), 0);
    TakeWindowMessages();
  }
  // Counts the re-checks asked for since the last call. Taking the messages empties the queue, and
  // messages of other kinds are dropped with them.
  static int HoverRechecks() {
    int n = 0;
    for (WindowMessage m : TakeWindowMessages()) n += m == WindowMessage::HoverRecheck;
    return n;
  }
  ScratchDir dir_;
};

// Each row breaks the table in one place and names the exact text of the FatalError that must come
// out. DOB_ENTER and a lower-case type count as unknown, so the words in the action and type
// columns are matched as written, unlike screen names.
TEST_F(ScreensTest, BrokenTablesEndTheLoadWithTheirText) {
  struct Case {
    const char* what;
    const char* ini;  // null: no file at all
    const char* text;
  };
  const Case cases[] = {
      {"no table", nullptr, "Mouse ini file opening is failed."},
      {"screen without prefix", "[Mouse]\nResp_scr_0 = A_Scr, mask_a.bmp\n", "Mouse ini file is broken."},
      {"colour without action", "[Mouse]\nResp_scr_0 = A_Scr, mask_a.bmp, A_color\nA_color0 = FF0000, DOB_EVENT_USER10\n",
       "Mouse ini file is broken."},
      {"unknown type", "[Mouse]\nResp_scr_0 = A_Scr, mask_a.bmp, A_color\nA_color0 = FF0000, DOB_EVENT_MOUSE, DOB_SELECT\n",
       "Mouse events parsing. Unknown message type."},
      {"unknown action", "[Mouse]\nResp_scr_0 = A_Scr, mask_a.bmp, A_color\nA_color0 = FF0000, DOB_EVENT_KEYDOWN, DOB_ENTER\n",
       "Mouse events parsing. Unknown message type."},
      {"type in lower case", "[Mouse]\nResp_scr_0 = A_Scr, mask_a.bmp, A_color\nA_color0 = FF0000, dob_event_keydown, DOB_SELECT\n",
       "Mouse events parsing. Unknown message type."},
      {"missing mask", "[Mouse]\nResp_scr_0 = A_Scr, nowhere.bmp, A_color\nA_color0 = FF0000, DOB_EVENT_KEYDOWN, DOB_SELECT\n",
       "Cannot load mouse image."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row's index makes the file name, which works because c is a reference into the array.
    // The first row writes no file, so case_0.ini is missing when the load asks for it.
    std::string name = std::string("case_") + std::to_string(&c - cases) + ".ini";
    if (c.ini) dir_.Write(name, c.ini);
    try {
      LoadResponseScreensFrom(name);
      // Reached only when the load did not throw. The failure is noted and the loop goes on to the
      // other rows.
      ADD_FAILURE() << "loaded";
    } catch (const FatalError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    // A load that fails part of the way must leave no screens and no active one, which also lets
    // the next row start from nothing.
    EXPECT_FALSE(ResponseScreensLoaded());
    EXPECT_EQ(DOB_ActiveScreenName(), "NoRegion");
  }
}

TEST_F(ScreensTest, LoadsEveryScreenAndItsColourTable) {
  LoadGood();
  // A mask pixel is never negative, so -1 is free to mean that there is no such screen or no such
  // place on its mask.
  EXPECT_GE(DOB_ScreenMaskPixel("A_Scr", 0, 0), 0);
  EXPECT_GE(DOB_ScreenMaskPixel("b_scr", 0, 0), 0);  // names ignore case
  EXPECT_EQ(DOB_ScreenMaskPixel("NoRegion", 0, 0), -1);
  // Colours are looked up in their 16-bit form of 5, 6 and 5 bits: FF0000 is 0xF800 and FFFFFF is
  // 0xFFFF.
  EXPECT_EQ(ResponseScreenWord("A_Scr", 0xF800), DOB_EVENT_USER10 | DOB_MOUSESTANDART);
  EXPECT_EQ(ResponseScreenWord("A_Scr", 0xFFFF), kFeedbackPageWord);
  // 112233 narrows to 2, 8 and 6, which is 0x1106. Of its two entries the first one, DOB_LEFT,
  // must win.
  EXPECT_EQ(ResponseScreenWord("A_Scr", (2 << 11) | (8 << 5) | 6), DOB_EVENT_KEYDOWN | DOB_LEFT);
}

TEST_F(ScreensTest, HoverPostsOncePerRegionEntryAndShowsTheHandOffMagenta) {
  LoadGood();
  ASSERT_EQ(DOB_ActivateScreen("A_Scr", true), 0);
  struct Step {
    int x, y;
    int result;
    bool hand;
    DobEvent posted;  // 0: nothing
  };
  // The rows are one continuous path of the pointer and depend on their order. Red is announced a
  // second time only because magenta came in between. Result 1 means a colour without an entry,
  // and the hand still shows there; only magenta, with result 0, takes it away.
  const Step steps[] = {
      {2, 2, 0, true, DOB_EVENT_USER10 | DOB_MOUSEOVER},  // enters red
      {5, 5, 0, true, 0},                                  // still red
      {35, 2, 0, false, 0},                                // magenta
      {8, 3, 0, true, DOB_EVENT_USER10 | DOB_MOUSEOVER},  // red again
      {15, 2, 0, true, 0},                                 // green: not a standard button
      {25, 2, 1, true, 0},                                 // blue: no entry
      {-5, 2, 1, true, 0},                                 // outside the mask reads as black
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << "at " << st.x << "," << st.y);
    EXPECT_EQ(DOB_MouseHover(st.x, st.y), st.result);
    EXPECT_EQ(HandCursor(), st.hand);
    // Emptied at every step, so a word posted too early or twice cannot be taken for the next
    // step's.
    std::vector<DobEvent> words = DrainEvents();
    if (st.posted) {
      EXPECT_EQ(words, std::vector<DobEvent>{st.posted});
    } else {
      EXPECT_TRUE(words.empty());
    }
  }
}

TEST_F(ScreensTest, ClickPostsTheWordOfTheRegion) {
  LoadGood();
  ASSERT_EQ(DOB_ActivateScreen("A_Scr", false), 0);
  struct Case {
    int x, y;
    int32_t result;
    DobEvent posted;
  };
  // A click gives 1 when there is nothing to post, and here, unlike for a hover, that includes
  // magenta. A standard button posts its user event with DOB_SELECT in place of DOB_MOUSESTANDART.
  // The feedback word goes back to the caller as the result and stays out of the event queue.
  const Case cases[] = {
      {35, 2, 1, 0},                                                       // magenta
      {25, 2, 1, 0},                                                       // colour without entry
      {2, 2, 0, DOB_EVENT_USER10 | DOB_SELECT},                            // standard button
      {15, 2, 0, kSelectPressed},                                          // a plain word
      {15, 15, 0, DOB_EVENT_KEYDOWN | DOB_LEFT},                           // first of two entries
      {2, 15, static_cast<int32_t>(DOB_EVENT_SYSTEM | 2), 0},              // feedback: not posted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    EXPECT_EQ(DOB_MouseClick(c.x, c.y), c.result);
    std::vector<DobEvent> words = DrainEvents();
    if (c.posted) {
      EXPECT_EQ(words, std::vector<DobEvent>{c.posted});
    } else {
      EXPECT_TRUE(words.empty());
    }
  }
}

TEST_F(ScreensTest, ActivationSwitchesTheMaskAndAsksForARecheck) {
  LoadGood();
  EXPECT_EQ(DOB_ActiveScreenName(), "NoRegion");
  // The table is loaded but no screen is active yet, so the click fails even though this point is
  // red on A's mask.
  EXPECT_EQ(DOB_MouseClick(2, 2), -1);

  EXPECT_EQ(DOB_ActivateScreen("b_SCR", false), 0);
  // The name comes back as the table spells it, not as the caller did.
  EXPECT_EQ(DOB_ActiveScreenName(), "B_Scr");
  EXPECT_EQ(HoverRechecks(), 1);
  // The same point would post A's user event; the back key proves that B's mask is the one being
  // read.
  EXPECT_EQ(DOB_MouseClick(2, 2), 0);
  EXPECT_EQ(DrainEvents(), std::vector<DobEvent>{kBackPressed});

  // Unknown names and the closing record itself switch the mouse off.
  for (const char* name : {"Nothing_Scr", "NoRegion"}) {
    // A failed activation is not without effect: it drops the screen that was active and still
    // asks for a re-check, so that the cursor can follow.
    EXPECT_EQ(DOB_ActivateScreen(name, true), -1);
    EXPECT_EQ(DOB_ActiveScreenName(), "NoRegion");
    EXPECT_EQ(HoverRechecks(), 1);
  }
  // The hand is put up first, so that finding it gone shows that the hover took it down.
  SetHandCursor(true);
  EXPECT_EQ(DOB_MouseHover(), -1);
  EXPECT_FALSE(HandCursor());
}

// The window re-checks the hover after each activation at the same place;
// only a pointer that moves announces the region it is in.
TEST_F(ScreensTest, ARestingPointerAnnouncesNothingUntilItMoves) {
  LoadGood();
  struct Step {
    const char* what;
    const char* activate;  // nullptr: none
    bool resetHover;
    int moveX, moveY;      // -1: the re-check at the stored position
    DobEvent posted;       // 0: nothing
  };
  // Each row builds on the one before. The reset in the third row posts nothing at once; it only
  // lets the move in the fourth row announce red again, though the pointer never left it. The
  // fifth row moves just as far without a reset and stays silent.
  const Step steps[] = {
      {"the pointer enters red", "A_Scr", true, 3, 3, DOB_EVENT_USER10 | DOB_MOUSEOVER},
      {"same screen, hover kept", "A_Scr", false, -1, -1, 0},
      {"hover reset, the pointer rests", "A_Scr", true, -1, -1, 0},
      {"then it moves inside red", nullptr, false, 4, 4, DOB_EVENT_USER10 | DOB_MOUSEOVER},
      {"and on inside red", nullptr, false, 5, 5, 0},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    if (st.activate) DOB_ActivateScreen(st.activate, st.resetHover);
    // Taken down before every hover, so the check below cannot pass on a hand left over from the
    // last row.
    SetHandCursor(false);
    if (st.moveX < 0) {
      EXPECT_EQ(DOB_MouseHover(), 0);
    } else {
      EXPECT_EQ(DOB_MouseHover(st.moveX, st.moveY), 0);
    }
    EXPECT_TRUE(HandCursor());  // the cursor follows the mask either way
    std::vector<DobEvent> words = DrainEvents();
    if (st.posted) {
      EXPECT_EQ(words, std::vector<DobEvent>{st.posted});
    } else {
      EXPECT_TRUE(words.empty());
    }
  }
}

TEST_F(ScreensTest, DialogMaskFollowsThePlaceOfTheDialog) {
  LoadGood();
  // The dialog picture is 8 x 4, so placed at 100,50 it covers x 100 to 107 and y 50 to 53. The
  // mask itself grows to the whole screen, with magenta around the picture.
  ASSERT_EQ(DOB_PlaceDialogMask("Dlg_Scr", 100, 50), 0);
  EXPECT_GE(DOB_ScreenMaskPixel("Dlg_Scr", 639, 479), 0);  // 640 x 480
  EXPECT_EQ(DOB_ScreenMaskPixel("Dlg_Scr", 640, 0), -1);
  EXPECT_EQ(DOB_ScreenMaskPixel("Dlg_Scr", 0, 480), -1);
  DOB_ActivateScreen("Dlg_Scr", true);
  EXPECT_EQ(DOB_MouseClick(3, 3), 1);  // where the picture was before: magenta now
  // The last pixel of the picture in both directions; the next click, one pixel to the right, is
  // already outside.
  EXPECT_EQ(DOB_MouseClick(107, 53), 0);
  EXPECT_EQ(DOB_MouseClick(108, 53), 1);
  // Three clicks were made, but only the one on the picture may have posted a word.
  EXPECT_EQ(DrainEvents(), std::vector<DobEvent>{DOB_EVENT_USER11 | DOB_SELECT});

  // Placing a dialog that is not in the table also switches off the active screen, which was
  // Dlg_Scr until now.
  EXPECT_EQ(DOB_PlaceDialogMask("No_Scr", 0, 0), -1);
  EXPECT_EQ(DOB_ActiveScreenName(), "NoRegion");
}

TEST_F(ScreensTest, NothingWorksWhileTheEngineIsOff) {
  LoadGood();
  SetEngineRunning(false);
  EXPECT_EQ(DOB_ActivateScreen("A_Scr", true), -1);
  EXPECT_EQ(DOB_MouseHover(2, 2), -1);
  EXPECT_EQ(DOB_MouseClick(2, 2), -1);
  // Even the release is refused while the engine is off, so it has to come before the engine
  // stops.
  EXPECT_EQ(DOB_ReleaseResponseScreens(), -1);
  SetEngineRunning(true);
  EXPECT_EQ(DOB_ReleaseResponseScreens(), 0);
  // A second release with nothing loaded is no error.
  EXPECT_EQ(DOB_ReleaseResponseScreens(), 0);
  EXPECT_EQ(DOB_ActivateScreen("A_Scr", true), -1);
}

// The game's own table and masks.
class GameScreensTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests below can rely on a
    // loaded table.
    ASSERT_EQ(DOB_LoadResponseScreens(), 0);
    TakeWindowMessages();
  }
};

TEST_F(GameScreensTest, EveryScreenOfTheGameIsThere) {
  for (const char* name : {"Menu_Scr", "OK_Dialog_Scr", "YESNO_Dialog_Scr", "Diff_Scr", "Diff2_Scr", "Diff3_Scr",
                           "GameOver_Scr", "NextLevel_Scr", "Score_Scr", "Help_Scr", "TheEnd_Scr"}) {
    EXPECT_EQ(DOB_ActivateScreen(name, true), 0) << name;
  }
}

// The help screen's frame: the exit button is the back key, the arrows
// turn pages; a click between them does nothing.
TEST_F(GameScreensTest, HelpFrameClicksAreKeys) {
  DOB_ActivateScreen("Help_Scr", true);
  const struct {
    int x, y;
    int32_t result;
    DobEvent word;
  } cases[] = {
      {320, 433, 0, DOB_EVENT_KEYDOWN | DOB_KEYC},
      {280, 435, 0, DOB_EVENT_KEYDOWN | DOB_LEFT},
      {370, 435, 0, DOB_EVENT_KEYDOWN | DOB_RIGHT},
      {300, 435, 1, 0},
  };
  // The expected list is empty or holds one word, so a single comparison covers both the keys and
  // the gap between them.
  for (const auto& c : cases) {
    EXPECT_EQ(DOB_MouseClick(c.x, c.y), c.result) << c.x;
    std::vector<DobEvent> want;
    if (c.word) want.push_back(c.word);
    EXPECT_EQ(DrainEvents(), want) << c.x;
  }
}

TEST_F(GameScreensTest, AClickOnGameOverIsExactlyTheEnterKey) {
  DOB_ActivateScreen("GameOver_Scr", true);
  EXPECT_EQ(DOB_MouseClick(300, 200), 0);
  // The number is written out instead of the named constants, so a change to their values would
  // show up here.
  EXPECT_EQ(DrainEvents(), std::vector<DobEvent>{0x00010085u});
}

TEST_F(GameScreensTest, MenuRegionsAndFeedbackSign) {
  DOB_ActivateScreen("Menu_Scr", true);
  struct Case {
    int x, y;
    DobEvent hover;  // 0: none
    int32_t click;
  };
  // The feedback sign posts nothing on hover and hands its word back on a click, while the bare
  // corner at 20,20 gives 1.
  const Case cases[] = {
      {320, 235, DOB_EVENT_USER10 | DOB_MOUSEOVER, 0},
      {320, 295, DOB_EVENT_USER11 | DOB_MOUSEOVER, 0},
      {320, 350, DOB_EVENT_USER12 | DOB_MOUSEOVER, 0},
      {320, 415, DOB_EVENT_USER13 | DOB_MOUSEOVER, 0},
      {580, 440, 0, static_cast<int32_t>(kFeedbackPageWord)},
      {20, 20, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    DOB_MouseHover(c.x, c.y);
    std::vector<DobEvent> hovered = DrainEvents();
    EXPECT_EQ(hovered, c.hover ? std::vector<DobEvent>{c.hover} : std::vector<DobEvent>{});
    EXPECT_EQ(DOB_MouseClick(c.x, c.y), c.click);
    // The click's own word is not checked here, but it must be removed or it would turn up among
    // the next row's hover words.
    DrainEvents();
  }
}

TEST_F(GameScreensTest, EasyAndHardAreDrawnIntoTheModeMasks) {
  struct Case {
    const char* screen;
    int x, y;
    DobEvent hover;
  };
  // The points come to 505,247 and 505,285 on Diff2_Scr, and 485,318 and 485,356 on Diff3_Scr.
  // Each pair shares a column and lies 38 rows apart, and must fall into two different regions.
  const Case cases[] = {
      {"Diff2_Scr", 466 + 39, 235 + 12, DOB_EVENT_USER18 | DOB_MOUSEOVER},
      {"Diff2_Scr", 466 + 39, 235 + 50, DOB_EVENT_USER19 | DOB_MOUSEOVER},
      {"Diff3_Scr", 446 + 39, 306 + 12, DOB_EVENT_USER20 | DOB_MOUSEOVER},
      {"Diff3_Scr", 446 + 39, 306 + 50, DOB_EVENT_USER21 | DOB_MOUSEOVER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    DOB_ActivateScreen(c.screen, true);
    DOB_MouseHover(c.x, c.y);
    EXPECT_EQ(DrainEvents(), std::vector<DobEvent>{c.hover});
  }
  // The plain mode mask has no choice there: the three share one mask
  // picture, but each has its own copy of it.
  DOB_ActivateScreen("Diff_Scr", true);
  // The point that announced DOB_EVENT_USER18 on Diff2_Scr must be silent here.
  DOB_MouseHover(466 + 39, 235 + 12);
  EXPECT_TRUE(DrainEvents().empty());
  // Had the choices been drawn into a shared picture, both screens would give the same pixel.
  EXPECT_NE(DOB_ScreenMaskPixel("Diff_Scr", 466 + 39, 235 + 12), DOB_ScreenMaskPixel("Diff2_Scr", 466 + 39, 235 + 12));
}

}  // namespace
}  // namespace fc
