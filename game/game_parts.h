// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the game layer shares: the session of the running game and the calls
// the game flow above it answers. The engine owner (game/engine_owner.h)
// holds one and binds it before the game thread starts; the scene objects,
// the flow and the screens above reach it through BoundGame(). Before any is
// bound (a lone scene object in a test) the process's default parts answer.
// Game thread only.
#pragma once

#include <memory>

#include "game/flow_calls.h"
#include "game/game_session.h"

namespace fc {

struct GameParts {
  GameSession session;
  // Handed over by the flow at start-up; null before.
  std::unique_ptr<FlowCalls> flow;

  // The calls handed over, or calls that do nothing when none were.
  FlowCalls& flowCalls();
};

// Binds the parts every game call uses from now on (nullptr: the default
// ones). Call it while the game thread does not run.
void BindGame(GameParts* parts);
GameParts& BoundGame();

}  // namespace fc
