// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures that tell the player what is going on in a game: the level
// title during the intro, the pause notice, the level-done notice with its
// trembling "next" button (whose press starts the next level), game over,
// the notice over the finished map and the loading notice. What it shows
// follows State alone. Made once per run by the frame loop's start-up;
// updated by the frame loop, the intro step and the map screen. Game thread.
#pragma once

#include <cstdint>

#include "gfx/colors.h"
#include "gfx/image_obj.h"

namespace fc {

// Strips.
constexpr uint32_t kMsgGameOver = 0;
constexpr uint32_t kMsgNextButton = 1;
constexpr uint32_t kMsgDone = 2;
constexpr uint32_t kMsgPause = 3;
constexpr uint32_t kMsgContinued = 4;
constexpr uint32_t kMsgLoading = 5;
// The level title, there only from the building of a level to the end of
// its intro.
constexpr uint32_t kMsgLevelTitle = 6;

class APMessageObj : public APImageObj {
 public:
  // The game gives the keyed "data/msg_gameover.tga" with room for 7 strips.
  explicit APMessageObj(const ImageObjOptions& options);

  int Update(int, int) override;
  bool Reset() override;

  // Drops the last strip (the level title) and releases its picture.
  void RemoveLastStrip();
  // Drops the level title if one is still there.
  void DropLevelTitle();
  // The loading notice's picture, which the level lifecycle blends onto the
  // screen itself.
  ImageHandle LoadingImage() const;

 private:
  void DrawCentred(uint32_t strip, bool mark);
  void DrawAt(uint32_t strip, uint32_t frame, int32_t x, int32_t y, bool mark);

  uint8_t pressed_ = 0;
  uint32_t pressTime_ = 0;
};

}  // namespace fc
