// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The label ranges of the modes, reached at both ends over many games: the
// Easy starts, the Hard sets up to 'Q' and 90.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_random.h"
#include "game/game_session.h"
#include "game/level_content.h"

namespace fc {
namespace {

TEST(LevelLabels, EveryModeReachesBothEndsOfItsRange) {
  struct Case {
    const char* name;
    GameMode mode;
    Difficulty difficulty;
    uint32_t lowest, highest;  // of any label in any game
  };
  const Case cases[] = {
      {"Alphabet Easy", GameMode::Alphabet, Difficulty::Easy, 'A', 'P' + 9},
      {"Alphabet Hard", GameMode::Alphabet, Difficulty::Hard, 'A', 'Q'},
      {"Numeric Easy", GameMode::Numeric, Difficulty::Easy, 1, 88 + 9},
      {"Numeric Hard", GameMode::Numeric, Difficulty::Hard, 1, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t lowest = 1000, highest = 0;
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
      GameSession s;
      s.Mode = c.mode;
      s.Difficulty = c.difficulty;
      GameSrand(seed);
      DrawGameContent(s);
      for (uint8_t label : s.LevelLabels) {
        lowest = std::min<uint32_t>(lowest, label);
        highest = std::max<uint32_t>(highest, label);
      }
    }
    EXPECT_EQ(lowest, c.lowest);
    EXPECT_EQ(highest, c.highest);
  }
}

}  // namespace
}  // namespace fc
