// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_random.h"

#include "core/recording.h"

namespace fc {

namespace {
uint32_t g_state = 1;
}

void GameSrand(uint32_t seed) { g_state = seed; }

int GameRand() {
  // The classic linear congruential step; the top 15 bits of the low word
  // are the result.
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void GameSrandFromTime() { GameSrand(GameWallSeconds()); }

}  // namespace fc
