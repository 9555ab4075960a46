// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// APButterflyObj: one butterfly of a level in the world picture: its wing
// strips (the picture of its kind and the mirror image), the shared coin it
// turns into, and the rules of ButterflyMachine it is drawn by. The level
// content makes ten per level; the level lifecycle places and resets them;
// the catch-rule pass updates them every frame; the boy's net catches them.
// Game thread only.
#pragma once

#include <cstdint>

#include "game/butterfly_machine.h"
#include "game/game_parts.h"
#include "gfx/image_obj.h"

namespace fc {

class APButterflyObj : public APImageObj {
 public:
  // The picture "data/butterfly" + (kind + 1) + ".tga"; the coin strip comes
  // from the session's shared pictures. Ends with Reset.
  explicit APButterflyObj(uint32_t kind, GameSession& session = BoundGame().session);
  ~APButterflyObj() override = default;

  // Steps by its catch state at the game clock and draws when in view:
  // 1 drawn, 0 not shown or outside the view.
  int Update(int, int) override;
  bool Reset() override;

  // A fresh amplitude, bounds and start position for a level start
  // (margin 0 in play, 200 in the intro).
  void Place(uint32_t margin);
  // The net hit it (false when Super refuses the catch).
  bool Catch();

  ButterflyMachine& Machine() { return machine_; }
  const ButterflyMachine& Machine() const { return machine_; }

 private:
  GameSession& session_;
  ButterflyMachine machine_;
};

// The picture of a kind: "data/butterfly1.tga" for kind 0.
void ButterflyPictureName(uint32_t kind, char* out, uint32_t size);

}  // namespace fc
