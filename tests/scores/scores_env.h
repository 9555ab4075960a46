// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the hi-score tests: a running engine on a virtual clock
// that can act at given moments (post a key, look at the screen), a clean
// event queue and window-message list, and a fresh data folder
// (XDG_DATA_HOME) for the saved table.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/window_messages.h"
#include "gfx/font_store.h"
#include "gfx/image_store.h"
#include "res/streams.h"
#include "scores/player_list.h"

namespace fc::test {

// A virtual clock that calls the watcher after every sleep, with the time.
class WatchedClock : public VirtualClock {
 public:
  explicit WatchedClock(uint32_t start) : VirtualClock(start) {}
  void SleepMs(uint32_t ms) override {
    VirtualClock::SleepMs(ms);
    if (watcher && !inWatcher_) {
      inWatcher_ = true;
      watcher(NowMs());
      inWatcher_ = false;
    }
  }
  std::function<void(uint32_t)> watcher;

 private:
  bool inWatcher_ = false;
};

class ScoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.emplace(&clock_);
    ResetEventsForTest();
    StartGameClock();
    TakeWindowMessages();
    std::string tmpl = (std::filesystem::temp_directory_path() / "fc_scores_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    hadXdg_ = xdg != nullptr;
    if (xdg) oldXdg_ = xdg;
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    clock_.watcher = nullptr;
    DOB_StreamShutdown();
    DOB_FontReleaseAll();
    DOB_ImageReleaseAll();
    ResetEventsForTest();
    SetEngineRunning(false);
    owner_.reset();
    if (hadXdg_) ::setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path StoreFile() const { return root_ / "flitcatch" / kPlayerListName; }

  // Every word still waiting, oldest first (the queue is emptied).
  static std::vector<DobEvent> Remaining() {
    std::vector<DobEvent> words;
    while (PendingEventCount() > 0) words.push_back(DOB_WaitFrame());
    return words;
  }

  WatchedClock clock_{5000};
  // Fresh per case.
  std::optional<ScopedCoreParts> owner_;
  std::filesystem::path root_;

 private:
  std::string oldXdg_;
  bool hadXdg_ = false;
};

}  // namespace fc::test
