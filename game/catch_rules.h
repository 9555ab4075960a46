// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The catch rules that run every frame of play: the butterflies move, a level
// butterfly caught out of order is refused (and later set free together with
// the last one caught in order), level catches sound, coins that reached the
// score are counted with the points of the mode, and the level is won when
// the last level butterfly is counted. Also the Super bar's sum text, which
// follows the same butterflies. Called by the frame loop; game thread only.
#pragma once

#include <cstdint>

#include "game/game_session.h"

namespace fc {

class PlayScene;

// Points for one counted butterfly, and per second left at a won level.
constexpr uint32_t kExtraCatchPoints = 30;
constexpr uint32_t kPointsPerSecondLeft = 3;
// A level butterfly: 30 plus the bonus of the mode.
uint32_t LevelCatchPoints(GameMode mode, Difficulty difficulty);

// One pass over the ten slots: each butterfly's Update, the order rule, the
// score.
void JudgeCatches(GameSession& s, PlayScene& scene);
// The same over the objects of the session.
void JudgeCatches(GameSession& s);

// Super mode: which sum the bar shows, and its text.
struct SumBoard {
  uint32_t index = 0;
  uint8_t releaseNotice = 0;
  char text[16] = {};

  void Reset();
  // Brings the text up to date with the butterfly of the shown sum: its sum
  // while it flies, with the result while its coin spins, the next sum once
  // the coin has flown off; a release takes it one sum back.
  void Follow(const GameSession& s, PlayScene& scene);
};

// "%d %c %d = " for a sum.
void FormatSum(const SumRecord& sum, char* out, uint32_t size);

}  // namespace fc
