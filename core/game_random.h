// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's one random generator, with the contract the game relies on:
// values 0..32767, seeded once per game from the time of day. Game thread only.
#pragma once

#include <cstdint>

namespace fc {

constexpr int kGameRandMax = 32767;

void GameSrand(uint32_t seed);
// 0 .. kGameRandMax.
int GameRand();
// Seed from the wall-clock time in seconds, like srand(time(0)); on the
// virtual clock this repeats run after run.
void GameSrandFromTime();

}  // namespace fc
