// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rank of every lock in the program, in the one order they may be
// taken: a lock may be taken while holding only locks of lower rank
// (core/ranked_mutex.h checks it). docs/ARCHITECTURE.md says what each
// guards. Any thread.
#pragma once

namespace fc {

enum class LockRank : int {
  Shutdown = 10,         // app/shell.cpp: one engine shutdown at a time
  ResponseScreens = 20,  // app/response_screens.cpp: masks, active screen
  Events = 30,           // core/core_parts.h: the event queue
  GamePresents = 40,     // platform/window_sdl.cpp: one present at a time
  Display = 50,          // gfx/gfx_parts.h: surfaces, back buffer, images
  VideoOutput = 60,      // platform/video_output_sdl.cpp: the output's state
  Audio = 70,            // audio/audio_state.h: every sound and music call
  ResamplerBuild = 75,   // audio/resampler.h: building a kernel band
  DecodeAhead = 80,      // core/decode_ahead.h: a worker's list and results
  Languages = 85,        // res/language.cpp: the opened catalogues
  PackReads = 86,        // app/pack_tool.cpp: the blocks the start-up read
  WebPacks = 87,         // platform/web_packs.cpp: the fetched data packs
  // Leaves: nothing is taken while one of these is held.
  HoldGate = 90,         // core/hold_gate.cpp
  GamePresentHook = 91,  // core/events.cpp: the game's present hook
  WindowMessages = 92,   // core/window_messages.cpp
  Save = 93,             // platform/save_guard.cpp
  Log = 99,              // core/engine.cpp
};

}  // namespace fc
