// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the window itself answers and the game never sees: F11 and
// Alt+Enter toggle fullscreen, Ctrl+M mutes, minus and plus (main keys and
// keypad) step the overall volume. While a name is typed (text mode) only
// the fullscreen keys are the window's. Window thread only.
#pragma once

#include <cstdint>

namespace fc {

enum class ShellKey { None, ToggleFullscreen, ToggleMute, VolumeDown, VolumeUp };

// What a key press (SDL_Keycode and SDL_Keymod values) does to the window;
// `textMode` while the game takes raw keys for a name.
ShellKey ShellKeyFor(int32_t sdlKeycode, uint16_t sdlKeymod, bool textMode);

}  // namespace fc
