// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// APBoyObj: the boy with the butterfly net in the world picture: his eight
// strips (walking, jumping, sweeping, standing and squatting, each facing
// both ways) and the rules of BoyMachine he is drawn by. The level lifecycle
// makes him at the first level of a game and resets him at every level; the
// frame loop updates him once per frame of play. Game thread only.
#pragma once

#include <cstdint>

#include "game/boy_machine.h"
#include "game/game_parts.h"
#include "gfx/image_obj.h"

namespace fc {

class APBoyObj : public APImageObj {
 public:
  // The game gives the keyed "data/walkboy1.tga" of 10 frames with room for
  // 8 strips; the other strips are loaded and mirrored here. Ends with Reset.
  explicit APBoyObj(const ImageObjOptions& options, GameSession& session = BoundGame().session);
  ~APBoyObj() override = default;

  // Applies this frame's command at the game clock and draws him when he is
  // in view: 1 drawn, 0 outside the view.
  int Update(int, int) override;
  bool Reset() override;

  BoyMachine& Machine() { return machine_; }
  const BoyMachine& Machine() const { return machine_; }

 private:
  void Show();

  GameSession& session_;
  BoyMachine machine_;
};

}  // namespace fc
