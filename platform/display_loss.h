// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The X server going away under the game (its connection closed, the server
// killed). Xlib's own answer calls exit() on whichever thread noticed, which
// runs the static destructors while the other threads still draw and play;
// the game instead ends at once with one line on stderr, after letting a
// save in progress finish. Installed by the window loop before it connects.
#pragma once

namespace fc {

// Once, on the main thread. Xlib keeps one I/O error handler for the whole
// process, so it covers every connection: SDL's, the canvas' second one and
// the message box's.
void InstallDisplayLossExit();

// The end itself, from any thread: waits for a save in progress, prints
// "flitcatch: <what>" and ends the process with status 1 without static
// destructors or exit handlers.
[[noreturn]] void EndForLostDisplay(const char* what);

}  // namespace fc
