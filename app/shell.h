// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The process shell: the window thread (the main thread) opens the window and
// the display, starts the game thread and pumps window events; the game
// thread initialises sound and the response screens, runs the game and then
// the engine shutdown. Called from main().
#pragma once

#include <functional>
#include <utility>

#include "app/launch_options.h"
#include "app/settings.h"

namespace fc {

// Runs the whole program; returns the process exit status (0 after a normal
// quit, non-zero after a start-up failure or a fatal error of the game).
// The player's settings file is read first and the options laid over it.
// The game thread runs GameEnter, or the given routine in its place (the
// real-window runs of the tests).
int RunApplication(const LaunchOptions& options, std::function<void()> game = {});
inline int RunApplication(std::function<void()> game = {}) { return RunApplication(LaunchOptions{}, std::move(game)); }

// Called on the window thread once the first frame, the menu's, has been
// presented (the pack tool learns there what the menu reads); null for
// none. Set before RunApplication.
void SetFirstFrameHandler(std::function<void()> handler);

// The engine shutdown: runs once, a second call does nothing. Releases the
// response screens, clears the engine-running flag, shuts sound down, and
// empties the font, image and stream stores, in that order.
void EngineShutdown();

// The game thread's body, for the real program and for tests: records the
// game clock, runs init, the game and the engine shutdown, and posts the
// end to the window. A fatal error skips the shutdown (pending values are
// not written half-done), prints its text on stderr and gives status 1.
int GameThreadBody(const std::function<void()>& init, const std::function<void()>& game);

}  // namespace fc
