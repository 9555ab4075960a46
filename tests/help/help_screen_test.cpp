// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The help screen's own loop: the frame picture with the view at (32, 24),
// the response screen switched and given back, the ways out (select, back,
// the quit word, which is posted again, and an engine that stops), and
// nothing of it left behind for the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame_size.h"
#include "game/game_parts.h"
#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_decoders.h"
#include "help/help_screen.h"
#include "help/help_viewer.h"
#include "tests/help/help_fixture.h"

namespace fc {
namespace {

class HelpScreenTest : public test::HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    engine_->game.session.ScreenImage = DOB_ImageRegisterBackBuffer();
    ASSERT_GT(engine_->game.session.ScreenImage, 0);
    engine_->game.session.World = std::make_unique<Framebuffer>(2, 2);
    menuWorld_ = engine_->game.session.World.get();
    engine_->gfx.scene.World = menuWorld_;
    host_.activeScreenName = [this] { return active_; };
    host_.activateScreen = [this](const std::string& name) {
      active_ = name;
      activations_.push_back(name);
    };
  }
  void Run() { RunHelpScreen(kHelpFirstPage, host_); }

  Framebuffer* menuWorld_ = nullptr;  // the session's
  HelpScreenHost host_;
  std::string active_ = "Menu_Scr";
  std::vector<std::string> activations_;
};

TEST_F(HelpScreenTest, LeavesWithSelectOrBackAndPutsEverythingBack) {
  for (DobEvent leave : {kSelectPressed, kBackPressed}) {
    SCOPED_TRACE(leave);
    activations_.clear();
    const size_t images = ImageStoreLiveCount();
    DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_RIGHT);
    DOB_PostEventWord(leave);
    Run();
    EXPECT_EQ(activations_, (std::vector<std::string>{"Help_Scr", "Menu_Scr"}));
    EXPECT_EQ(engine_->game.session.World.get(), menuWorld_);
    EXPECT_EQ(engine_->gfx.scene.World, menuWorld_);
    EXPECT_EQ(ImageStoreLiveCount(), images);
    EXPECT_EQ(PendingEventCount(), 0u);
  }
}

TEST_F(HelpScreenTest, BackBufferShowsTheFrameWithThePageInItsView) {
  DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_RIGHT);
  DOB_PostEventWord(kBackPressed);
  Run();
  const uint16_t* screen = DOB_ImageLock(engine_->game.session.ScreenImage);
  ASSERT_NE(screen, nullptr);

  // The same page drawn alone, and the frame picture itself.
  const ImageHandle alone = DOB_ImageCreate(kHelpViewWidth, kHelpViewHeight);
  {
    HelpViewer v({.view = DOB_ImageLock(alone),
                  .rowPixels = kHelpViewWidth,
                  .width = kHelpViewWidth,
                  .height = kHelpViewHeight,
                  .firstPage = "data/help/2.hvl"});
    v.Step(kHelpNone, 0);
  }
  const ImageHandle frame = DOB_ImageLoad(kHelpFramePicture);
  ASSERT_GT(frame, 0);
  const uint16_t* page = DOB_ImageLock(alone);
  const uint16_t* framePixels = DOB_ImageLock(frame);
  int viewDiffs = 0, frameDiffs = 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      const bool inView = x >= kHelpViewX && x < kHelpViewX + kHelpViewWidth && y >= kHelpViewY &&
                          y < kHelpViewY + kHelpViewHeight;
      const uint16_t want =
          inView ? page[(y - kHelpViewY) * kHelpViewWidth + (x - kHelpViewX)] : framePixels[y * kFrameWidth + x];
      if (screen[y * kFrameWidth + x] != want) ++(inView ? viewDiffs : frameDiffs);
    }
  }
  EXPECT_EQ(viewDiffs, 0);
  EXPECT_EQ(frameDiffs, 0);
}

TEST_F(HelpScreenTest, QuitWordEndsItAndIsPostedAgain) {
  DOB_PostEventWord(kQuitEvent);
  Run();
  EXPECT_EQ(activations_.back(), "Menu_Scr");
  ASSERT_EQ(PendingEventCount(), 1u);
  EXPECT_EQ(DOB_WaitFrame(), kQuitEvent);
}

TEST_F(HelpScreenTest, WhiteErrorViewIsLeftWithEscape) {
  // The first page is missing: a white view, still left with the back key.
  DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_RIGHT);
  DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_RIGHT);
  DOB_PostEventWord(kBackPressed);
  RunHelpScreen("data/help/none.hvl", host_);
  EXPECT_EQ(PendingEventCount(), 0u);
  EXPECT_EQ(DOB_ImageLock(engine_->game.session.ScreenImage)[(kHelpViewY + 10) * kFrameWidth + kHelpViewX + 10],
            0xFFFF);
}

TEST_F(HelpScreenTest, StoppedEngineEndsIt) {
  SetEngineRunning(false);
  Run();  // returns instead of waiting for frames that never come
  EXPECT_EQ(engine_->game.session.World.get(), menuWorld_);
}

}  // namespace
}  // namespace fc
