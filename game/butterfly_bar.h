// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// APButterflyBarObj: the collection bar in the band under the play view. It
// shows the level butterflies in catching order (their pictures in Arcade,
// their letters or numbers otherwise, Hard hiding all but the first and the
// last until caught) or, in Super, the sum whose result must be caught. It
// draws straight into the back buffer, only when something changed. Made at
// the first level of a game, reset at every level; game thread only.
#pragma once

#include <cstdint>

#include "game/catch_rules.h"
#include "game/game_parts.h"
#include "gfx/image_obj.h"

namespace fc {

class APButterflyBarObj : public APImageObj {
 public:
  // The game gives the opaque "data/toolbar.jpg" with room for 3 strips; the
  // cell pictures are loaded here. Ends with Reset.
  explicit APButterflyBarObj(const ImageObjOptions& options, GameSession& session = BoundGame().session);
  ~APButterflyBarObj() override = default;

  // Redraws the whole band into the target (the back buffer); returns 1.
  int Update(int, int) override;
  bool Reset() override;

  // The butterflies and the catch rules of this frame.
  void JudgeCatches();
  // A rejected catch set butterflies free (Super goes one sum back).
  void NoticeRelease() { board_.releaseNotice = 1; }

 private:
  void DrawCells();
  void DrawSum();
  void DrawAt(uint32_t strip, uint32_t frame, uint32_t x, uint32_t y);

  GameSession& session_;
  SumBoard board_;
};

// Bar layout: cell i at (41 + 56 i, 400); its picture at (44 + 56 i, 403).
constexpr uint32_t kBarTop = 386;
constexpr uint32_t BarCellX(uint32_t i) { return 41 + 56 * i; }
constexpr uint32_t kBarCellY = 400;
// Whether cell i of a level of `level` butterflies shows its label while
// its butterfly still flies: in Hard only the first and the last.
bool BarLabelShown(Difficulty difficulty, uint32_t i, uint32_t level);
// Pen of the label of cell i: two digits start 10 px further left.
uint32_t BarLabelX(GameMode mode, uint32_t i, uint32_t label);

}  // namespace fc
