// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted player on the virtual clock plays the real game loop: it reads
// the session, looks a little ahead along the flight of the next butterfly
// in line, tries walks, jumps and sweeps on a copy of the boy, and steers the
// real boy through the one that nets it. It must win levels 1 to 3 of
// Arcade, Numeric Hard and Super with exactly the points the catch rules
// give for what it caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_flow.h"
#include "app/level_lifecycle.h"
#include "app/response_screens.h"
#include "core/clock.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/frame_size.h"
#include "game/boy.h"
#include "game/butterfly.h"
#include "game/catch_rules.h"
#include "game/engine_owner.h"
#include "game/game_parts.h"
#include "game/map_collect.h"
#include "game/message.h"
#include "game/play_scene.h"
#include "gfx/framebuffer.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "scores/player_list.h"
#include "tests/app/scripted_player.h"
#include "tests/core/bmp_file.h"

namespace fc {
namespace {

using test::ScriptedPlayer;

class ScriptedPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.emplace(&clock_);
    ResetEventsForTest();
    StartGameClock();
    ClearHeldKeys();
    GameStartUp();
  }
  void TearDown() override {
    GameLeave();
    DOB_ImageReleaseAll();
    ResetEventsForTest();
    SetEngineRunning(false);
    owner_.reset();
  }
  VirtualClock clock_{5000};
  // Fresh per case.
  std::optional<Engine> owner_;
};

struct ModeCase {
  const char* name;
  GameMode mode;
  Difficulty difficulty;
};

// The back buffer as a 24-bit BMP, for looking at a frame of play.
void SaveScreen(const GameSession& s, const std::string& path) {
  const uint16_t* px = DOB_ImageLock(s.ScreenImage);
  if (!px) return;
  test::WriteBmp(path, kFrameWidth, kFrameHeight, [px](int x, int y) {
    const uint16_t v = px[y * kFrameWidth + x];
    return uint32_t((v >> 11) << 3) << 16 | uint32_t(((v >> 5) & 0x3F) << 2) << 8 | uint32_t((v & 0x1F) << 3);
  });
  DOB_ImageUnlock(s.ScreenImage);
}

// Plays the current level from its intro to the won level, adding to
// `expected` what the rules owe for every counted coin. With a shot name the
// screen is saved while the second coin of the level is on its way.
void PlayLevel(const ModeCase& c, uint32_t& expected, const std::string& shot = {}) {
  GameSession& s = BoundGame().session;
  ASSERT_EQ(s.State, StateIntro);
  // Select skips the intro.
  for (int i = 0; i < 5 && s.State == StateIntro; ++i) {
    s.BoyCommand = cmd::Net;
    ASSERT_TRUE(GameFrame());
  }
  ASSERT_EQ(s.State, StatePlaying);
  ScriptedPlayer player(s);
  std::vector<uint8_t> counted(kButterflySlots, 0);
  int frames = 0;
  bool saved = shot.empty();
  while (s.State == StatePlaying && frames < 20000) {
    const uint32_t timeLeft = s.TimeLeft;
    s.BoyCommand = player.Next();
    ASSERT_TRUE(GameFrame());
    ++frames;
    // What the rules owe for every coin counted in this frame.
    for (uint32_t i = 0; i < kButterflySlots; ++i) {
      const ButterflyMachine& b = s.Butterflies[i]->Machine();
      if (b.counted && !counted[i]) {
        expected += b.levelButterfly ? LevelCatchPoints(c.mode, c.difficulty) : kExtraCatchPoints;
      }
      counted[i] = b.counted;
    }
    if (s.State == StateLevelWon) expected += kPointsPerSecondLeft * timeLeft;
    if (!saved && s.LastInOrder >= 1 && s.Butterflies[1]->Machine().catchState == kButterflyCoinFlying) {
      SaveScreen(s, shot);
      saved = true;
    }
  }
  ASSERT_EQ(s.State, StateLevelWon) << "time left " << s.TimeLeft;
  EXPECT_EQ(s.Score, expected);
  // The time left is counted into the shown score, then the level is done.
  for (int i = 0; i < 5000 && s.State != StateLevelDone; ++i) ASSERT_TRUE(GameFrame());
  ASSERT_EQ(s.State, StateLevelDone);
  EXPECT_EQ(s.ShownScore, s.Score);
  EXPECT_EQ(s.TimeLeft, 0u);
}

void NextLevel() {
  GameSession& s = BoundGame().session;
  const uint32_t level = s.Level;
  DOB_PostEventWord(kSelectPressed);
  for (int i = 0; i < 400 && !(s.State == StateIntro && s.Level == level + 1); ++i) ASSERT_TRUE(GameFrame());
  ASSERT_EQ(s.Level, level + 1);
}

void BackToMenu() {
  GameSession& s = BoundGame().session;
  GoBack();
  for (int i = 0; i < 50 && s.State != StateMenu; ++i) ASSERT_TRUE(GameFrame());
  ASSERT_EQ(s.State, StateMenu);
}

TEST_F(ScriptedPlayerTest, WinsTheFirstThreeLevelsOfThreeModes) {
  const ModeCase cases[] = {
      {"Arcade", GameMode::Arcade, Difficulty::Easy},
      {"Numeric Hard", GameMode::Numeric, Difficulty::Hard},
      {"Super", GameMode::Numeric, Difficulty::Super},
  };
  GameSession& s = BoundGame().session;
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    s.Mode = c.mode;
    s.Difficulty = c.difficulty;
    StartChosenGame();
    uint32_t expected = 0;
    for (uint32_t level = 1; level <= 3; ++level) {
      SCOPED_TRACE(testing::Message() << "level " << level);
      ASSERT_EQ(s.Level, level);
      PlayLevel(c, expected);
      if (HasFatalFailure()) return;
      if (level < 3) NextLevel();
    }
    BackToMenu();
  }
}

// A player who never sweeps loses the level when its 80 seconds are up.
TEST_F(ScriptedPlayerTest, IdlePlayerRunsOutOfTime) {
  GameSession& s = BoundGame().session;
  s.Mode = GameMode::Arcade;
  s.Difficulty = Difficulty::Easy;
  StartChosenGame();
  for (int i = 0; i < 5 && s.State == StateIntro; ++i) {
    s.BoyCommand = cmd::Net;
    ASSERT_TRUE(GameFrame());
  }
  ASSERT_EQ(s.State, StatePlaying);
  const uint32_t start = DOB_GameClock();
  int frames = 0;
  while (s.State == StatePlaying && frames < 4000) {
    // Walking to and fro, never netting.
    s.BoyCommand = (frames / 60) % 2 ? cmd::GoLeft : cmd::GoRight;
    ASSERT_TRUE(GameFrame());
    ++frames;
  }
  EXPECT_EQ(s.State, StateTimeOver);
  EXPECT_EQ(s.TimeLeft, 0u);
  EXPECT_EQ(s.Score, 0u);
  EXPECT_GE(DOB_GameClock() - start, 80000u);
  EXPECT_LE(DOB_GameClock() - start, 81u * 1050u);
}

// With FLITCATCH_SHOT_DIR set, saves a frame of level 3 of every mode there
// (play-<mode>.bmp) to look at.
TEST_F(ScriptedPlayerTest, PlayFramesOfEveryMode) {
  const char* dir = std::getenv("FLITCATCH_SHOT_DIR");
  if (!dir) GTEST_SKIP() << "saves frames: FLITCATCH_SHOT_DIR=DIR test_app "
      << "--gtest_filter=ScriptedPlayerTest.PlayFramesOfEveryMode";
  const ModeCase cases[] = {
      {"arcade", GameMode::Arcade, Difficulty::Easy},
      {"alphabet-easy", GameMode::Alphabet, Difficulty::Easy},
      {"alphabet-hard", GameMode::Alphabet, Difficulty::Hard},
      {"numeric-easy", GameMode::Numeric, Difficulty::Easy},
      {"numeric-hard", GameMode::Numeric, Difficulty::Hard},
      {"super", GameMode::Numeric, Difficulty::Super},
  };
  GameSession& s = BoundGame().session;
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    s.Mode = c.mode;
    s.Difficulty = c.difficulty;
    StartChosenGame();
    uint32_t expected = 0;
    for (uint32_t level = 1; level <= 3; ++level) {
      PlayLevel(c, expected, level == 3 ? std::string(dir) + "/play-" + c.name + ".bmp" : std::string());
      if (HasFatalFailure()) return;
      if (level < 3) NextLevel();
    }
    BackToMenu();
  }
}

// Whole games, from the chosen mode through ten levels, the map screen and
// the hi-score screen back to the menu: the response screens are loaded and
// the hi-score table is saved in a folder of the test's own.
class WholeGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char data[] = "/tmp/flitcatch_data_XXXXXX";
    ASSERT_NE(mkdtemp(data), nullptr);
    dataDir_ = data;
    setenv("XDG_DATA_HOME", data, 1);
    owner_.emplace(&clock_);
    ResetEventsForTest();
    StartGameClock();
    ClearHeldKeys();
    ASSERT_EQ(DOB_LoadResponseScreens(), 0);
    GameStartUp();
    kinds_ = DOB_ImageLoad("data/boxbutterfly.tga");
  }
  void TearDown() override {
    GameLeave();
    DOB_ReleaseResponseScreens();
    DOB_ImageReleaseAll();
    ResetEventsForTest();
    SetEngineRunning(false);
    owner_.reset();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(dataDir_);
  }

  template <typename Condition>
  bool FramesUntil(Condition done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
      if (!GameFrame()) return false;
    }
    return done();
  }

  // On the hi-score screen: the name in raw keys (the keyboard is in text
  // mode there), Enter, then select on the OK button; back on the menu.
  void EnterName(const std::string& name) {
    GameSession& s = BoundGame().session;
    for (char c : name) DOB_PostEventWord(DOB_EVENT_KEYDOWN | uint32_t(c));
    DOB_PostEventWord(DOB_EVENT_KEYDOWN | 13u);
    DOB_PostEventWord(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s.State == StateMenu; }, 20));
    EXPECT_EQ(s.Level, 0u);
    EXPECT_EQ(s.Map, nullptr);
    EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
  }

  bool TableHolds(const std::string& name, uint32_t score) {
    PlayerList table;
    LoadPlayers(table);
    return std::find(table.begin(), table.end(), PlayerRecord{name, int32_t(score)}) != table.end();
  }

  VirtualClock clock_{5000};
  // Fresh per case.
  std::optional<Engine> owner_;
  std::string dataDir_;
  ImageHandle kinds_ = -1;
};

struct WholeGame {
  ModeCase mode;
  const char* player;
};

void PrintTo(const WholeGame& g, std::ostream* os) { *os << g.mode.name; }

class EveryMode : public WholeGameTest, public ::testing::WithParamInterface<WholeGame> {};

// One CTest entry per mode, so that the sanitizer build runs them side by side.
INSTANTIATE_TEST_SUITE_P(
    WholeGames, EveryMode,
    ::testing::Values(WholeGame{{"Arcade", GameMode::Arcade, Difficulty::Easy}, "ARCADE"},
                      WholeGame{{"AlphabetEasy", GameMode::Alphabet, Difficulty::Easy}, "ALPHA EASY"},
                      WholeGame{{"AlphabetHard", GameMode::Alphabet, Difficulty::Hard}, "ALPHA HARD"},
                      WholeGame{{"NumericEasy", GameMode::Numeric, Difficulty::Easy}, "NUMBER EASY"},
                      WholeGame{{"NumericHard", GameMode::Numeric, Difficulty::Hard}, "NUMBER HARD"},
                      WholeGame{{"Super", GameMode::Numeric, Difficulty::Super}, "SUPER"}),
    [](const ::testing::TestParamInfo<WholeGame>& info) { return std::string(info.param.mode.name); });

TEST_P(EveryMode, TenLevelsThenTheMapThenTheTable) {
  GameSession& s = BoundGame().session;
  // Twice in one run: the second game must go exactly like the first.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(testing::Message() << "game " << round);
    const WholeGame& g = GetParam();
    const ModeCase& c = g.mode;
    SCOPED_TRACE(c.name);
    const auto wallStart = std::chrono::steady_clock::now();
    const uint32_t clockStart = DOB_GameClock();
    s.Mode = c.mode;
    s.Difficulty = c.difficulty;
    StartChosenGame();
    uint32_t expected = 0;
    for (uint32_t level = 1; level <= 10; ++level) {
      SCOPED_TRACE(testing::Message() << "level " << level);
      ASSERT_EQ(s.Level, level);
      // The first butterfly in line is the game's first kind on every level.
      EXPECT_EQ(s.LevelButterflies[0]->Machine().kind, s.LevelKinds[0]);
      PlayLevel(c, expected);
      if (HasFatalFailure()) return;
      if (level < 10) NextLevel();
    }
    DOB_PostEventWord(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s.State == StateMapScreen; }, 50));
    EXPECT_EQ(s.Level, 11u);
    EXPECT_EQ(s.Score, expected);
    ASSERT_NE(s.Map, nullptr);

    // Piece 0's card shows the first butterfly of every level.
    ASSERT_TRUE(FramesUntil([&] { return s.Map->CardsPlaced(); }, 100));
    {
      const uint16_t* world = s.World->pixels;
      const uint16_t* kind = DOB_ImageLock(kinds_);
      const int32_t kindsWidth = DOB_ImageGetWidth(kinds_);
      size_t differ = 0;
      for (int32_t y = 0; y < 49; ++y) {
        for (int32_t x = 0; x < 49; ++x) {
          const uint16_t p = kind[y * kindsWidth + int32_t(s.LevelKinds[0]) * 49 + x];
          const uint16_t want = p == 0xF81F ? 0xFFFF : p;
          differ += world[size_t(kMapPieces[0].y + 4 + y) * 1280 + size_t(kMapPieces[0].x + 4 + x)] != want;
        }
      }
      EXPECT_EQ(differ, 0u);
    }

    // After the fade only faint green is left, outside the notice on top.
    ASSERT_TRUE(FramesUntil([&] { return s.Map->Faded(); }, 400));
    {
      const ImageStrip& notice = s.Message->strips[kMsgContinued];
      const uint32_t left = (kFrameWidth - notice.frameWidth) / 2, top = (kFrameHeight - notice.frameHeight) / 2;
      size_t bright = 0;
      for (uint32_t y = 0; y < 610; ++y) {
        for (uint32_t x = 0; x < 1280; ++x) {
          if (x >= left && x < left + notice.frameWidth && y >= top && y < top + notice.frameHeight) continue;
          const uint16_t p = s.World->pixels[size_t(y) * 1280 + x];
          bright += (p >> 11) != 0 || (p & 0x1F) != 0 || ((p >> 5) & 0x3F) > 23;
        }
      }
      EXPECT_EQ(bright, 0u);
    }
    EXPECT_EQ(DOB_ActiveScreenName(), "TheEnd_Scr");

    DOB_PostEventWord(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s.State == StateHiScores; }, 5));
    const uint32_t score = s.Score;
    EnterName(g.player);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(TableHolds(g.player, score)) << score;
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("[ whole game ] %s: score %u, %.1f s of game time in %.0f ms\n", c.name, score,
                (DOB_GameClock() - clockStart) / 1000.0, wallMs);
  }
}

// A player who stops catching on level 3 runs out of time: game over, then
// the hi-score screen with the score reached.
TEST_F(WholeGameTest, ALevelLostInTheMiddleEndsAtTheTableWithTheScoreReached) {
  GameSession& s = BoundGame().session;
  const ModeCase c{"Arcade", GameMode::Arcade, Difficulty::Easy};
  s.Mode = c.mode;
  s.Difficulty = c.difficulty;
  StartChosenGame();
  uint32_t expected = 0;
  for (uint32_t level = 1; level <= 2; ++level) {
    PlayLevel(c, expected);
    if (HasFatalFailure()) return;
    NextLevel();
  }
  ASSERT_EQ(s.Level, 3u);
  s.BoyCommand = cmd::Net;
  ASSERT_TRUE(GameFrame());
  ASSERT_TRUE(FramesUntil([&] { return s.State == StateTimeOver; }, 4000));
  EXPECT_EQ(s.Score, expected);
  EXPECT_EQ(DOB_ActiveScreenName(), "GameOver_Scr");
  DOB_PostEventWord(kSelectPressed);
  ASSERT_TRUE(FramesUntil([&] { return s.State == StateHiScores; }, 5));
  EXPECT_EQ(s.NewHiScore, 1);
  EnterName("LOST");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(TableHolds("LOST", expected)) << expected;
}

}  // namespace
}  // namespace fc
