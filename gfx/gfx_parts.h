// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What gfx's engine families share: the display device, the display lock
// that guards it and every surface, and the scene view image objects read.
// The engine owner (game/engine_owner.h) holds one and binds it before the
// threads start; the image store, the decoders, image objects and the
// shell's present reach it through BoundGfx(). Before any is bound (tools,
// gfx's own tests) the process's default parts answer.
#pragma once

#include "core/ranked_mutex.h"
#include "gfx/display.h"
#include "gfx/scene_view.h"

namespace fc {

struct GfxParts {
  // Recursive: drawing calls nest (a blit inside a locked frame). The game
  // thread takes it to draw, the window thread to present.
  RankedRecursiveMutex displayLock{LockRank::Display, "display lock"};
  CDisplay display;
  SceneView scene;
};

// Binds the parts every gfx call uses from now on (nullptr: the default
// ones). Call it while no other thread of the engine runs, and with no
// surface left alive from the parts bound before.
void BindGfx(GfxParts* parts);
GfxParts& BoundGfx();

}  // namespace fc
