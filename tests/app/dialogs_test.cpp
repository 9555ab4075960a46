// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialogs: answers by keys, hover and click, the quit word while a
// question is open, a missing picture, and the mouse given back afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/dialogs.h"
#include "app/response_screens.h"
#include "core/frame_size.h"
#include "game/game_parts.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

using test::DrainEvents;
using test::EngineTest;

const char* const kNo = "DAILOGS\\LEAVEGAME\\NO.GIF";
const char* const kYes = "DAILOGS\\LEAVEGAME\\YES.GIF";

class DialogsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(DOB_LoadResponseScreens(), 0);
    BoundGame().session.ScreenImage = DOB_ImageRegisterBackBuffer();
    ASSERT_GT(BoundGame().session.ScreenImage, 0);
    DOB_ActivateScreen("Menu_Scr", true);
  }
  static void Post(const std::vector<DobEvent>& words) {
    for (DobEvent w : words) DOB_PostEventWord(w);
  }
  // Whether the back buffer shows the picture at (x, y), key pixels aside.
  static bool ScreenShows(const char* picture, int x, int y) {
    ImageHandle image = DOB_ImageLoad(picture);
    const uint16_t* src = DOB_ImageLock(image);
    const uint16_t* screen = DOB_ImageLock(BoundGame().session.ScreenImage);
    const int w = DOB_ImageGetWidth(image), h = DOB_ImageGetHeight(image);
    bool same = src && screen;
    for (int r = 0; same && r < h; ++r) {
      for (int c = 0; same && c < w; ++c) {
        uint16_t p = src[r * w + c];
        if (p != 0xF81F && screen[(y + r) * kFrameWidth + x + c] != p) same = false;
      }
    }
    DOB_ImageRelease(image);
    return same;
  }
};

constexpr DobEvent kLeft = DOB_EVENT_KEYDOWN | DOB_LEFT;
constexpr DobEvent kRight = DOB_EVENT_KEYDOWN | DOB_RIGHT;
constexpr DobEvent kHoverYes = DOB_EVENT_USER10 | DOB_MOUSEOVER;
constexpr DobEvent kHoverNo = DOB_EVENT_USER11 | DOB_MOUSEOVER;
constexpr DobEvent kClickYes = DOB_EVENT_USER10 | DOB_SELECT;
constexpr DobEvent kClickNo = DOB_EVENT_USER11 | DOB_SELECT;

TEST_F(DialogsTest, QuestionIsAnsweredBySelectArrowsAndMouse) {
  // The question lies at (168, 170); its Yes and No buttons, and a place off
  // them (over the menu's Start button behind).
  struct Point {
    int x, y;
  };
  const Point overYes{168 + 89, 170 + 98}, overNo{168 + 217, 170 + 100}, off{320, 235};
  struct Case {
    const char* what;
    Point pointer;                // where it is while the question reads
    std::vector<DobEvent> ahead;  // queued before the question opened
    std::vector<DobEvent> input;  // posted once its mask is live
    int answer;
    size_t left;  // words still queued after the answer
  };
  const Case cases[] = {
      {"select at once is No", off, {}, {kSelectPressed}, 0, 0},
      {"Left then select", off, {}, {kLeft, kSelectPressed}, 1, 0},
      {"Left, Right, select", off, {}, {kLeft, kRight, kSelectPressed}, 0, 0},
      {"Escape does not answer", off, {}, {kBackPressed, kLeft, kSelectPressed}, 1, 0},
      {"a key-up does not answer", off, {}, {DOB_EVENT_KEYUP | DOB_SELECT, kSelectPressed}, 0, 0},
      {"keys typed ahead answer", off, {kLeft, kSelectPressed}, {}, 1, 0},
      {"hover lights Yes without answering", overYes, {}, {kHoverYes, kSelectPressed}, 1, 0},
      {"hover No after Left", overNo, {}, {kLeft, kHoverNo, kSelectPressed}, 0, 0},
      {"click on Yes answers", overYes, {}, {kClickYes, kSelectPressed}, 1, 1},
      {"click on No answers", overNo, {}, {kLeft, kClickNo, kSelectPressed}, 0, 1},
      {"a click on Yes, then a quick move off it", off, {}, {kClickYes, kSelectPressed}, 1, 1},
      // The menu posted these for Start a moment before the question.
      {"a hover from the menu is not Yes", overYes, {kHoverYes}, {kSelectPressed}, 0, 0},
      {"a click from the menu is not Yes", overYes, {kClickYes}, {kSelectPressed}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMousePosition(c.pointer.x, c.pointer.y);
    Post(c.ahead);
    std::atomic<int> answer{-2};
    std::thread game([&] { answer = DOB_YesNoDialog(kNo, kYes); });
    while (DOB_ActiveScreenName() != "YESNO_Dialog_Scr" && answer == -2) std::this_thread::yield();
    Post(c.input);
    game.join();
    EXPECT_EQ(answer.load(), c.answer);
    EXPECT_EQ(PendingEventCount(), c.left);
    EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
    DrainEvents();
  }
}

TEST_F(DialogsTest, TheChosenPictureIsTheOneOnScreen) {
  ImageHandle no = DOB_ImageLoad(kNo);
  const int x = 320 - DOB_ImageGetWidth(no) / 2, y = 240 - DOB_ImageGetHeight(no) / 2;
  DOB_ImageRelease(no);
  Post({kLeft, kSelectPressed});
  DOB_YesNoDialog(kNo, kYes);
  EXPECT_TRUE(ScreenShows(kYes, x, y));
  Post({kLeft, kRight, kSelectPressed});
  DOB_YesNoDialog(kNo, kYes);
  EXPECT_TRUE(ScreenShows(kNo, x, y));
}

TEST_F(DialogsTest, QuitWhileAskingAnswersNoAndIsPostedAgain) {
  Post({kLeft, kQuitEvent, kSelectPressed});
  EXPECT_EQ(DOB_YesNoDialog(kNo, kYes), 0);
  EXPECT_EQ(DrainEvents(), (std::vector<DobEvent>{kSelectPressed, kQuitEvent}));

  Post({kQuitEvent});
  EXPECT_EQ(DOB_OkDialog("button_ok.gif"), 0);
  EXPECT_EQ(DrainEvents(), std::vector<DobEvent>{kQuitEvent});

  // The leave question does not post a second quit of its own.
  Post({kLeft, kQuitEvent});
  EXPECT_EQ(DOB_ShowDialog(kLeaveGameDialog), 0);
  EXPECT_EQ(DrainEvents(), std::vector<DobEvent>{kQuitEvent});
}

TEST_F(DialogsTest, LeaveGameYesQuitsAndNoDoesNot) {
  Post({kLeft, kSelectPressed});
  DOB_ShowDialog(kLeaveGameDialog);
  EXPECT_EQ(DrainEvents(), std::vector<DobEvent>{kQuitEvent});
  Post({kSelectPressed});
  DOB_ShowDialog(kLeaveGameDialog);
  EXPECT_TRUE(DrainEvents().empty());
  DOB_ShowDialog(1);
  EXPECT_TRUE(DrainEvents().empty());
}

TEST_F(DialogsTest, MissingPictureShowsNothing) {
  EXPECT_EQ(DOB_YesNoDialog("DAILOGS\\LEAVEGAME\\MAYBE.GIF", kYes), -1);
  EXPECT_EQ(DOB_OkDialog("no_such_notice.gif"), -1);
  EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
}

TEST_F(DialogsTest, OkNoticeClosesOnSelectOnly) {
  Post({kBackPressed, kLeft, kSelectPressed, kLeft});
  EXPECT_EQ(DOB_OkDialog("button_ok.gif"), 0);
  EXPECT_EQ(DrainEvents(), std::vector<DobEvent>{kLeft});
  EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
}

// The test thread plays the window: it clicks on the placed mask while the
// dialog waits on the game side.
TEST_F(DialogsTest, ClickOnThePlacedMaskAnswers) {
  struct Case {
    int dx, dy;  // inside the 304 x 141 question
    int answer;
  };
  const Case cases[] = {{89, 98, 1}, {217, 100, 0}};
  for (const Case& c : cases) {
    std::atomic<int> answer{-2};
    std::thread game([&] { answer = DOB_YesNoDialog(kNo, kYes); });
    while (DOB_ActiveScreenName() != "YESNO_Dialog_Scr") std::this_thread::yield();
    const int x = 320 - 304 / 2, y = 240 - 141 / 2;
    // Outside the question nothing answers.
    EXPECT_EQ(DOB_MouseClick(10, 10), 1);
    EXPECT_EQ(DOB_MouseClick(x + c.dx, y + c.dy), 0);
    game.join();
    EXPECT_EQ(answer.load(), c.answer);
  }
}

}  // namespace
}  // namespace fc
