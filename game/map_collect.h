// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// APMapCollectObj, the end of a whole game: the map picture fills the view,
// ten black squares mark where its pieces belong, a card with each of the
// game's ten butterflies (in catching order) is laid on its square one per
// second, then every card turns over like a playing card and shows the piece
// of the map beneath it; at last the picture darkens, the victory tune plays
// and a select leads on to the hi-score screen. The level lifecycle makes it
// when the tenth level is done and deletes it with the next start menu; the
// frame loop calls Update every frame of StateMapScreen. Game thread only.
#pragma once

#include <array>
#include <cstdint>

#include "game/game_parts.h"
#include "gfx/colors.h"
#include "gfx/image_obj.h"

namespace fc {

// Size of a card and of a map piece, in pixels.
constexpr uint32_t kMapPieceWidth = 58;
constexpr uint32_t kMapPieceHeight = 57;
constexpr uint32_t kMapPieceCount = 10;
// Frames of one piece's turning: 8 of the card narrowing, 8 of the map
// piece widening.
constexpr uint32_t kMapTurnFrames = 16;
// Each darkening step takes this much off every colour channel; the budget
// of 40 makes twenty steps.
constexpr uint32_t kMapFadeStep = 2;
constexpr uint32_t kMapFadeBudget = 40;
// The small butterfly pictures of the collection bar, one 49 x 49 frame per
// kind.
constexpr uint32_t kMapKindSize = 49;
// Game-thread pauses of the sequence, in ms.
constexpr uint32_t kMapCardPauseMs = 1000;
constexpr uint32_t kMapTurnPauseMs = 200;
constexpr uint32_t kMapBuildPauseMs = 10;

// Strips.
constexpr uint32_t kMapStripMap = 0;
constexpr uint32_t kMapStripCard = 1;
constexpr uint32_t kMapStripFirstTurn = 2;
constexpr uint32_t kMapStripSquare = 12;

// Top-left corners of the ten pieces in the view (and in the map picture).
struct MapPlace {
  int32_t x, y;
};
constexpr std::array<MapPlace, kMapPieceCount> kMapPieces{{
    {157, 40}, {247, 40}, {335, 40}, {422, 40},
    {71, 132}, {157, 132}, {247, 132}, {335, 132}, {422, 132}, {507, 132},
}};

// Width of the picture in turning frame f (0..15), even: the card at 50, 42,
// 36, 28, 20, 14, 6, 0 pixels, then the map piece at 6, 14, 20, 28, 36, 42,
// 50, 58.
uint32_t MapTurnWidth(uint32_t frame);

class APMapCollectObj : public APImageObj {
 public:
  // The game gives the opaque "data/map.jpg" with room for 13 strips.
  // Builds the ten turning animations from the session's LevelKinds, resting
  // 10 ms at the game's hold point after each frame (1.6 s in all). The
  // response screens are switched through the session's FlowCalls.
  explicit APMapCollectObj(const ImageObjOptions& options, GameSession& session = BoundGame().session);
  ~APMapCollectObj() override;

  // One step of the sequence; returns 1.
  int Update(int, int) override;
  bool Reset() override;

  // Strip 1 becomes the card of the butterfly kind: white, a red frame
  // along its edges, the kind's small picture centred.
  void ComposeCard(uint32_t kind);

  uint32_t SquaresLeft() const { return squaresLeft_; }
  uint32_t CurrentPiece() const { return piece_; }
  uint32_t CurrentFrame() const { return turnFrame_; }
  bool CardsPlaced() const { return cardsPlaced_ != 0; }
  bool AllTurned() const { return allTurned_ != 0; }
  bool Faded() const { return faded_ != 0; }
  uint32_t FadeBudget() const { return fadeBudget_; }

 private:
  void BuildTurning(uint32_t piece);
  void DrawPiece(uint32_t strip, uint32_t frame, uint32_t piece);
  void Darken();
  void FinalStep();

  GameSession& session_;
  ImageHandle kinds_ = -1;  // the bar's small pictures, for the cards
  uint32_t squaresLeft_ = 10;
  uint32_t fadeBudget_ = kMapFadeBudget;
  uint32_t piece_ = 0;
  uint32_t turnFrame_ = 0;
  uint8_t cardsPlaced_ = 0;
  uint8_t allTurned_ = 0;
  uint8_t faded_ = 0;
};

}  // namespace fc
