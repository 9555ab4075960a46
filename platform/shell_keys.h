// The keys the window itself answers and the game never sees: F11 and
// Alt+Enter toggle fullscreen, Ctrl+M mutes, minus and plus (main keys and
// keypad) step the overall volume. Window thread only.
#pragma once

#include <cstdint>

namespace fc {

enum class ShellKey { None, ToggleFullscreen, ToggleMute, VolumeDown, VolumeUp };

// What a key press (SDL_Keycode and SDL_Keymod values) does to the window.
ShellKey ShellKeyFor(int32_t sdlKeycode, uint16_t sdlKeymod);

}  // namespace fc
