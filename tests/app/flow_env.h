// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the game-flow tests: the virtual clock, a running engine,
// a clean event queue and window-message list, and helpers to read what the
// game posted. Also writes small BMP masks into a scratch folder for the
// response-screen fixtures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/response_screens.h"
#include "core/clock.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/shell_cells.h"
#include "core/window_messages.h"
#include "game/engine_owner.h"
#include "gfx/image_store.h"
#include "tests/core/bmp_file.h"

namespace fc::test {

// Every word waiting in the queue, oldest first (the queue is emptied).
inline std::vector<DobEvent> DrainEvents() {
  std::vector<DobEvent> words;
  while (PendingEventCount() > 0) {
    // The frame wait takes one word per call; on the virtual clock it costs
    // nothing but advancing the clock.
    words.push_back(DOB_WaitFrame());
  }
  return words;
}

// A fresh engine per case, on the virtual clock.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.emplace(&clock_);
    ResetEventsForTest();
    StartGameClock();
    TakeWindowMessages();
    SetHandCursor(false);
    SetMousePosition(0, 0);
    // The hi-score screen saves its table: never into the user's own folder.
    char data[] = "/tmp/flitcatch_data_XXXXXX";
    ASSERT_NE(mkdtemp(data), nullptr);
    dataDir_ = data;
    setenv("XDG_DATA_HOME", data, 1);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(dataDir_);
    DOB_ReleaseResponseScreens();
    DOB_ImageReleaseAll();
    ResetEventsForTest();
    SetEngineRunning(false);
    engine_.reset();
  }
  VirtualClock clock_{5000};
  // Made in SetUp, so that a case going through SetUp again starts afresh.
  std::optional<Engine> engine_;
  std::string dataDir_;
};

// A scratch folder that is the working directory while it lives, so that
// names the game opens fall through to files in it.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/flitcatch_flow_XXXXXX";
    dir_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ + "/" + name) << text; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
  std::filesystem::path previous_;
};

}  // namespace fc::test

#include "app/game_flow.h"
#include "core/game_random.h"
#include "game/game_parts.h"

namespace fc::test {

// The whole game on the test thread, frame by frame, with the test playing
// the window: it posts key words, holds arrows, moves and clicks the mouse,
// and re-checks the hover whenever the game changes the response screen.
class GameTest : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(DOB_LoadResponseScreens(), 0);
    GameSrand(1234);
    GameStartUp();
    // The start-up seeds from the time of day; the tests want the same game.
    GameSrand(1234);
    Pump();
  }
  void TearDown() override {
    if (!left_) GameLeave();
    EngineTest::TearDown();
  }

  GameSession& s() { return engine_->game.session; }
  // The session and the scene as a new run of GameStartUp finds them, on
  // the same engine (for counting what one run leaves behind).
  void FreshGame() {
    engine_->game.session = GameSession{};
    engine_->gfx.scene = SceneView{};
  }

  // The window's side of a frame: the hover re-check after a screen change.
  void Pump() {
    for (WindowMessage m : TakeWindowMessages()) {
      if (m == WindowMessage::HoverRecheck) DOB_MouseHover();
    }
  }
  // One pass of the frame loop; false once it took the quit word.
  bool Frame() {
    bool going = GameFrame();
    Pump();
    return going;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until the condition holds (at most `limit`); true when it did.
  template <typename Condition>
  bool FramesUntil(Condition done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // A key press as the window makes it: the word, then the objects see the
  // command in the frame after the one that took it.
  void Press(DobEvent word) {
    DOB_PostEventWord(word);
    Frame();
    Frame();
  }
  // An arrow held for one frame, with its key-down word.
  void Tap(uint32_t keyBit, uint32_t code) {
    SetHeldKey(keyBit, true);
    DOB_PostEvent(DOB_EVENT_KEYDOWN, code);
    Frame();
    Frame();
    SetHeldKey(keyBit, false);
    DOB_PostEvent(DOB_EVENT_KEYUP, code);
    Frame();
  }
  void MoveMouse(int x, int y) {
    DOB_MouseHover(x, y);
  }
  void Click(int x, int y) {
    DOB_MouseHover(x, y);
    DOB_MouseClick(x, y);
  }
  void Leave() {
    GameLeave();
    left_ = true;
  }

 private:
  bool left_ = false;
};

}  // namespace fc::test
