// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The view copy and the present take only the rows written since they last
// looked (the record of written rows), and the present of those only the
// columns that changed; what they leave alone must already be right. Frames
// of the menu and of play on the virtual clock, presented in every frame
// wait that asks for one, as the window thread does: after each
// present the picture the output was given equals the back buffer row for
// row, a frame wait that asks for no present finds the picture on screen
// equal to the back buffer already, and after each frame the back buffer's
// view equals a full copy of the world's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/game_flow.h"
#include "app/level_lifecycle.h"
#include "core/clock.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/frame_size.h"
#include "core/window_messages.h"
#include "game/engine_owner.h"
#include "game/game_parts.h"
#include "game/map_collect.h"
#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_store.h"
#include "platform/video_output.h"

namespace fc {
namespace {

// Builds the picture on screen from the bands it is given, as the window's
// output does: pixels outside their rows and columns keep what was shown
// before.
class ScreenOutput : public VideoOutput {
 public:
  bool Present(const FrameView& frame, const RowBand* changed, size_t bandCount, std::string&) override {
    for (size_t b = 0; b < bandCount; ++b) {
      const int left = std::clamp(changed[b].left, 0, kFrameWidth);
      const int right = std::clamp(changed[b].right, left, kFrameWidth);
      for (int y = changed[b].top; y < changed[b].bottom; ++y)
        std::memcpy(&shown[size_t(y) * kFrameWidth + size_t(left)],
                    frame.pixels + size_t(y) * size_t(frame.pitchBytes / 2) + size_t(left), size_t(right - left) * 2);
    }
    return true;
  }
  std::vector<uint16_t> shown = std::vector<uint16_t>(kFramePixels, 0);
};

// Virtual time; every sleep of a frame wait that posted a present request
// runs the present there, while the game is in its safe stretch, and the
// first sleep of a frame wait that posted none runs the check of a frame
// left unpresented.
class PresentingClock : public VirtualClock {
 public:
  explicit PresentingClock(uint32_t startMs) : VirtualClock(startMs) {}
  void SleepMs(uint32_t ms) override {
    VirtualClock::SleepMs(ms);
    bool requested = false;
    for (WindowMessage m : TakeWindowMessages()) requested = requested || m == WindowMessage::PresentRequest;
    const uint64_t waits = FrameWaitCount();
    const bool newFrameWait = waits != seenWaits_;
    seenWaits_ = waits;
    if (requested && present) present();
    if (!requested && newFrameWait && unrequested) unrequested();
  }
  void (*present)() = nullptr;
  void (*unrequested)() = nullptr;

 private:
  uint64_t seenWaits_ = FrameWaitCount();
};

struct Check {
  int frames = 0;
  int screenWrong = 0;  // presents whose picture differed from the back buffer
  int viewWrong = 0;    // frames whose view differed from a full copy
  int skipped = 0;      // frame waits that asked for no present
  int skippedWrong = 0;  // ... while the screen differed from the back buffer
  int firstWrongFrame = -1;
};
Check g_check;
ScreenOutput* g_output = nullptr;

void PresentAndCompare() {
  CDisplay& display = BoundGfx().display;
  DisplaySurface* back = display.BackBuffer();
  ASSERT_EQ(display.CopyToDesktopSurface(back), kDisplayOk);
  ASSERT_EQ(display.ShowDesktopSurface(), kDisplayOk);
  const int frame = g_check.frames++;
  if (std::memcmp(g_output->shown.data(), back->Pixels(), back->ByteSize()) != 0) {
    ++g_check.screenWrong;
    if (g_check.firstWrongFrame < 0) g_check.firstWrongFrame = frame;
  }
}

// A frame wait asked for no present: the screen must show the back buffer.
void CompareUnpresented() {
  ++g_check.skipped;
  const DisplaySurface* back = BoundGfx().display.BackBuffer();
  if (std::memcmp(g_output->shown.data(), back->Pixels(), back->ByteSize()) != 0) {
    ++g_check.skippedWrong;
    if (g_check.firstWrongFrame < 0) g_check.firstWrongFrame = g_check.frames;
  }
}

// One frame of the game loop; then the back buffer's view must be the
// world's, as a full copy would have left it (the loading notice between
// levels is drawn over it outside the frame loop, so this is checked here
// rather than in the present).
bool FrameThenCompareView() {
  const bool more = GameFrame();
  const GameSession& s = BoundGame().session;
  const Framebuffer* world = s.World.get();
  const uint16_t* back = BoundGfx().display.BackBuffer()->Pixels();
  if (!world || !world->pixels) return more;
  for (uint32_t row = 0; row < s.ViewHeight; ++row) {
    const uint16_t* full = world->pixels + size_t(s.CameraY + row) * world->width + s.CameraX;
    if (std::memcmp(back + size_t(row) * kFrameWidth, full, size_t(s.ViewWidth) * 2) != 0) {
      ++g_check.viewWrong;
      if (g_check.firstWrongFrame < 0) g_check.firstWrongFrame = g_check.frames;
      break;
    }
  }
  return more;
}

class FrameRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEventsForTest();
    StartGameClock();
    ClearHeldKeys();
    ASSERT_EQ(engine_.gfx.display.CreateWindowedDisplay(kFrameWidth, kFrameHeight), kDisplayOk);
    engine_.gfx.display.SetVideoOutput(&output_);
    g_output = &output_;
    g_check = Check{};
    GameStartUp();
    TakeWindowMessages();
    clock_.present = &PresentAndCompare;
    clock_.unrequested = &CompareUnpresented;
  }
  void TearDown() override {
    clock_.present = nullptr;
    clock_.unrequested = nullptr;
    GameLeave();
    DOB_ImageReleaseAll();
    engine_.gfx.display.SetVideoOutput(nullptr);
    ResetEventsForTest();
    SetEngineRunning(false);
    TakeWindowMessages();
  }
  PresentingClock clock_{5000};
  Engine engine_{&clock_};
  ScreenOutput output_;
};

TEST_F(FrameRecordTest, EveryPresentedFrameOfMenuAndPlayEqualsAFullCopy) {
  GameSession& s = BoundGame().session;
  // The menu for ten seconds: the buttons tremble every 200 ms.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(FrameThenCompareView());
  ASSERT_EQ(s.State, StateMenu);
  s.Mode = GameMode::Arcade;
  s.Difficulty = Difficulty::Easy;
  StartChosenGame();
  for (int i = 0; i < 40 && s.State == StateIntro; ++i) ASSERT_TRUE(FrameThenCompareView());
  for (int i = 0; i < 5 && s.State == StateIntro; ++i) {
    s.BoyCommand = cmd::Net;
    ASSERT_TRUE(FrameThenCompareView());
  }
  ASSERT_EQ(s.State, StatePlaying);
  // Walks both ways (the camera follows), jumps and sweeps the net.
  const BoyCommand moves[] = {cmd::GoRight, cmd::RightUp, cmd::GoUp, cmd::Net, cmd::GoLeft, cmd::LeftUp, cmd::None};
  for (int i = 0; i < 900 && s.State == StatePlaying; ++i) {
    s.BoyCommand = moves[(i / 40) % std::size(moves)];
    ASSERT_TRUE(FrameThenCompareView());
  }
  // The map screen after the tenth level: cards, turning pieces and the
  // fade, which darkens the whole world through its own pointer.
  s.Level = 10;
  GameLevel();
  ASSERT_EQ(s.State, StateMapScreen);
  ASSERT_NE(s.Map, nullptr);
  for (int i = 0; i < 400 && !s.Map->Faded(); ++i) ASSERT_TRUE(FrameThenCompareView());
  EXPECT_TRUE(s.Map->Faded());
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(FrameThenCompareView());
  EXPECT_GT(g_check.frames, 1000);
  EXPECT_EQ(g_check.screenWrong, 0) << "first wrong frame " << g_check.firstWrongFrame;
  EXPECT_EQ(g_check.viewWrong, 0) << "first wrong frame " << g_check.firstWrongFrame;
  // The menu's still frames between trembles ask for nothing.
  EXPECT_GT(g_check.skipped, 200);
  EXPECT_EQ(g_check.skippedWrong, 0) << "first wrong frame " << g_check.firstWrongFrame;
}

}  // namespace
}  // namespace fc
