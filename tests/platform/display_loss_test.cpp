// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the game when the display goes away: at once, with one line,
// without the exit handlers and static destructors that would free what the
// other threads still use, and never in the middle of a save.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/display_loss.h"
#include "platform/save_guard.h"

namespace fc {
namespace {

namespace fs = std::filesystem;

TEST(DisplayLoss, EndsAtOnceWithOneLineAndNoExitHandlers) {
  auto lose = [] {
    // Would turn the status into 7 if the end ran the exit handlers.
    std::atexit([] { std::_Exit(7); });
    EndForLostDisplay("the connection to the display was lost");
  };
  EXPECT_EXIT(lose(), testing::ExitedWithCode(1), "^flitcatch: the connection to the display was lost\n$");
}

TEST(DisplayLoss, LetsASaveInProgressFinishFirst) {
  const fs::path file = fs::temp_directory_path() / ("flitcatch-save-" + std::to_string(getpid()));
  fs::remove(file);
  auto loseDuringASave = [&file] {
    std::atomic<bool> saving{false};
    std::thread saver([&] {
      const SaveInProgress save;
      saving = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::ofstream(file) << "whole";
    });
    while (!saving) std::this_thread::yield();
    EndForLostDisplay("lost");
  };
  EXPECT_EXIT(loseDuringASave(), testing::ExitedWithCode(1), "lost");
  std::string text;
  std::ifstream(file) >> text;
  EXPECT_EQ(text, "whole");
  fs::remove(file);
}

TEST(SaveGuard, NoSaveStartsOnceHeldForTheExit) {
  auto saveAfterTheHold = [] {
    if (!HoldSavesForExit(100)) std::_Exit(2);
    std::thread([] {
      const SaveInProgress save;
      std::_Exit(3);
    }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::_Exit(0);
  };
  EXPECT_EXIT(saveAfterTheHold(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fc
