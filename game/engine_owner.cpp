// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/engine_owner.h"

namespace fc {

Engine::Engine(Clock* clock) : core(clock) {
  BindCore(&core);
  BindGfx(&gfx);
  BindAudio(&audio);
  BindGame(&game);
}

Engine::~Engine() {
  BindGame(nullptr);
  BindAudio(nullptr);
  BindGfx(nullptr);
  BindCore(nullptr);
}

}  // namespace fc
