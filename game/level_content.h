// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What a game is made of: the time table of the ten levels for the chosen
// mode, the ten butterfly pictures and the labels of the level butterflies
// (letters, numbers or Super's sums) chosen once per game, and for each level
// its level butterflies and extra butterflies with their labels painted onto
// the wings. Called by the level lifecycle; game thread only.
#pragma once

#include <cstdint>

#include "game/game_session.h"

namespace fc {

class APButterflyObj;

// Seconds per level grow by this much in the mode.
uint32_t SecondsPerLevelStep(GameMode mode, Difficulty difficulty);
// Level L: L butterflies to catch, 80 + (L - 1) x step seconds.
void BuildLevelTable(GameSession& s);

// Seeds the generator from the time of day, then DrawGameContent.
void ChooseGameContent(GameSession& s);
// The ten different kinds, the labels (and in Super the sums) from the
// generator as it stands.
void DrawGameContent(GameSession& s);

// A kind differing from the first `count` kinds given.
uint32_t DrawExtraKind(const uint32_t* kinds, uint32_t count);
// ExtraLabels for the current level: never a label of this level, nor the
// next label in line (in Super: never a result of this level).
void ChooseExtraLabels(GameSession& s);

// The level butterflies of the current level in slots 0..Level-1 (also the
// catching-order list), labelled unless the mode is Arcade.
void CreateLevelButterflies(GameSession& s);
// The extra butterflies in slots Level..9 with their labels; none at level 10.
void CreateExtraButterflies(GameSession& s);

// Where the label's pen goes on the badge: letters at (5, 3); numbers at
// (5, 4) with one digit and (1, 4) with two.
struct LabelPen {
  uint32_t x, y;
};
LabelPen LabelPenFor(GameMode mode, uint32_t label);
// The label as text: the letter itself, or the number in decimal.
void LabelText(GameMode mode, uint32_t label, char* out, uint32_t size);

// Paints the label onto the badge and the badge onto all 8 frames of both
// flying strips of the butterfly.
void PaintLabel(GameSession& s, APButterflyObj& butterfly, uint32_t label);

}  // namespace fc
