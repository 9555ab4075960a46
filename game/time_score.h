// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// APTimeScoreObj: the panel at the top of the play view, a clock with the
// time left on one cloud and a coin with the score on another. It owns the
// pictures and writes the digits into the clouds with the game font; the
// frame loop and the level start tell it what to show. The coin icon is
// where the caught butterflies' coins fly. Lives for the whole run; game
// thread only.
#pragma once

#include <cstdint>

#include "game/game_parts.h"
#include "gfx/image_obj.h"

namespace fc {

class APGameFontObj;

// "00000" for 0, else the value padded to five digits; values above 99999
// show as 99999, which is all the field has room for.
void FormatScore(uint32_t value, char out[6]);
// "mm:ss".
void FormatTime(uint32_t seconds, char out[6]);

class APTimeScoreObj : public APImageObj {
 public:
  // The game gives the keyed "data/clock.tga" with room for 4 strips; the
  // coin and the cloud are loaded here and the cloud copied for the score.
  explicit APTimeScoreObj(const ImageObjOptions& options, GameSession& session = BoundGame().session);
  ~APTimeScoreObj() override = default;

  // Draws the four pictures at their places in the view; returns 1.
  int Update(int, int) override;
  // Clears the drawn marks; returns true.
  bool Reset() override;

  void ShowScore(uint32_t value);
  void ShowTime(uint32_t seconds);

  // The coin icon's place in the view: the target of the flying coins.
  uint32_t CoinX() const { return placeX_[1]; }
  uint32_t CoinY() const { return placeY_[1]; }
  // Points the game font at the score field, its usual text area.
  void PointFontAtScore(APGameFontObj& font);

 private:
  void WriteField(APGameFontObj& font, const char* text);
  void PointFontAt(APGameFontObj& font, uint32_t strip);

  GameSession& session_;
  uint32_t placeX_[4] = {42, 495, 67, 520};
  uint32_t placeY_[4] = {25, 40, 45, 45};
};

}  // namespace fc
