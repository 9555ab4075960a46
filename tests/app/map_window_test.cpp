// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The map screen in the real window, on the real clock, for a person to look
// at: run under Xvfb with FLITCATCH_MAP_SHOTS set to a folder, it jumps from
// the first level straight to the end of the tenth, takes screenshots of the
// squares, a card turning, the finished and the faded map and the hi-score
// entry that follows (imagemagick's import), and then closes the window,
// and in a second run presses Y, in the middle of laying the cards, printing
// how long the game took to end. Skipped without the variable.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/game_flow.h"
#include "app/level_lifecycle.h"
#include "app/shell.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "game/game_parts.h"
#include "game/map_collect.h"
#include "gfx/gfx_parts.h"

namespace fc {
namespace {

using Clock = std::chrono::steady_clock;

void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "failed: " << command;
}

std::string Window() { return "$(xdotool search --name '^Flitcatch$' | head -1)"; }

// The screen as the window shows it, once the game has rested at its hold
// point long enough for the window to present.
void Shot(const std::string& dir, const std::string& name) {
  DOB_RestAtHoldPoint(400);
  Shell("import -window root " + dir + "/" + name);
}

// Level 1 of Arcade built, then on at once to the end of level 10: the Next
// button's transition builds the map screen.
void ToTheMapScreen() {
  GameStartUp();
  GameSession& s = BoundGame().session;
  s.Mode = GameMode::Arcade;
  s.Difficulty = Difficulty::Easy;
  StartChosenGame();
  s.Level = 10;
  s.State = StateNextLevel;
  // A score that enters the table, so that the name entry follows.
  s.Score = s.ShownScore = 4242;
}

struct Ending {
  const char* what;
  const char* command;  // ends the game among the cards; empty: play it out
};

// The run makes its own engine; what lies outside it starts afresh too.
void Fresh() {
  ResetEventsForTest();
  SetEngineShutDown(false);
}

TEST(MapWindow, ScreenshotsAndClosingInTheMiddle) {
  const char* env = std::getenv("FLITCATCH_MAP_SHOTS");
  if (!env || !std::getenv("DISPLAY")) GTEST_SKIP() << "takes screenshots: FLITCATCH_MAP_SHOTS=DIR xvfb-run -a test_app "
      << "--gtest_filter=MapWindow.ScreenshotsAndClosingInTheMiddle";
  const std::string dir = env;
  // The hi-score screen saves its table: never into the user's own folder.
  char data[] = "/tmp/flitcatch_data_XXXXXX";
  ASSERT_NE(mkdtemp(data), nullptr);
  setenv("XDG_DATA_HOME", data, 1);
  const std::string close = std::string(FC_TEST_DIR) + "/../../scripts/x11-close.py " + Window();
  const Ending endings[] = {
      {"played out", ""},
      {"window closed", close.c_str()},
      {"Y pressed", "xdotool key --window \"$(xdotool search --name '^Flitcatch$' | head -1)\" y"},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    Fresh();
    Clock::time_point asked{};
    std::thread helper;
    const int status = RunApplication([&] {
      ToTheMapScreen();
      GameSession& s = BoundGame().session;
      bool squares = false, turning = false, finished = false, faded = false;
      while (GameFrame()) {
        APMapCollectObj* map = s.State == StateMapScreen ? s.Map.get() : nullptr;
        if (!map) continue;
        if (!squares && map->SquaresLeft() == 0 && map->CurrentPiece() == 0 && !map->CardsPlaced()) {
          squares = true;
          if (*e.command) {
            helper = std::thread([&] {
              asked = Clock::now();
              Shell(e.command);
            });
            continue;
          }
          Shot(dir, "map-squares.png");
        }
        if (!turning && map->CardsPlaced() && map->CurrentPiece() == 2 && map->CurrentFrame() == 5) {
          turning = true;
          Shot(dir, "map-card-turning.png");
        }
        if (!finished && map->AllTurned() && map->FadeBudget() == kMapFadeBudget) {
          finished = true;
          Shot(dir, "map-finished.png");
        }
        if (!faded && map->Faded()) {
          faded = true;
          Shot(dir, "map-faded.png");
          // Select, then on the hi-score screen a name and a look at it.
          DOB_PostEventWord(kSelectPressed);
          helper = std::thread([&dir] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            for (const char* key : {"m", "a", "p", "space", "f", "a", "n"}) {
              Shell("xdotool key --window \"$(xdotool search --name '^Flitcatch$' | head -1)\" " + std::string(key));
              std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
            Shell("import -window root " + dir + "/hiscore-entry.png");
            DOB_PostEventWord(DOB_EVENT_KEYDOWN | 13u);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            DOB_PostEventWord(kSelectPressed);
            std::this_thread::sleep_for(std::chrono::seconds(2));
            Shell("import -window root " + dir + "/menu-after.png");
            DOB_PostEventWord(kQuitEvent);
          });
        }
      }
      GameLeave();
    });
    if (helper.joinable()) helper.join();
    if (asked != Clock::time_point{}) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
      std::printf("[ map window ] %s among the cards: the program ended %.0f ms later\n", e.what, ms);
    }
    EXPECT_EQ(status, 0);
  }
  unsetenv("XDG_DATA_HOME");
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace fc
