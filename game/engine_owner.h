// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The one owner of the engine's state: core's event lock, hold point and
// clock, the display with its lock and the scene view, the sound state, the
// session and the flow's calls. The shell (app/shell.cpp) makes one before
// the threads start and keeps it until they have ended; a test makes its own
// per case. Making it binds each layer's part (BindCore, BindGfx, BindAudio,
// BindGame), so the DOB_ families and the scene objects reach only it;
// destroying it binds the layers' defaults again. One at a time; made and
// destroyed while no engine thread runs.
#pragma once

#include "audio/audio_state.h"
#include "core/core_parts.h"
#include "game/game_parts.h"
#include "gfx/gfx_parts.h"

namespace fc {

class Engine {
 public:
  // clock null: the real clock.
  explicit Engine(Clock* clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  CoreParts core;
  GfxParts gfx;
  AudioState audio;
  GameParts game;
};

}  // namespace fc
