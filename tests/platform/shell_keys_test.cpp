// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace fc {
namespace {

// Outside name entry the window answers fullscreen and the sound keys; while
// a name is typed the minus, plus and Ctrl+M are the name's, and only
// fullscreen stays with the window.
TEST(ShellKeysTest, WindowKeysTable) {
  struct Case {
    int32_t sym;
    uint16_t mod;
    ShellKey key;         // outside name entry
    ShellKey inTextMode;  // while a name is typed
  } cases[] = {
      {SDLK_F11, KMOD_NONE, ShellKey::ToggleFullscreen, ShellKey::ToggleFullscreen},
      {SDLK_RETURN, KMOD_LALT, ShellKey::ToggleFullscreen, ShellKey::ToggleFullscreen},
      {SDLK_RETURN, KMOD_RALT, ShellKey::ToggleFullscreen, ShellKey::ToggleFullscreen},
      {SDLK_KP_ENTER, KMOD_LALT, ShellKey::ToggleFullscreen, ShellKey::ToggleFullscreen},
      {SDLK_RETURN, KMOD_NONE, ShellKey::None, ShellKey::None},  // select stays the game's
      {SDLK_RETURN, KMOD_LSHIFT, ShellKey::None, ShellKey::None},
      {SDLK_m, KMOD_LCTRL, ShellKey::ToggleMute, ShellKey::None},
      {SDLK_m, KMOD_RCTRL, ShellKey::ToggleMute, ShellKey::None},
      {SDLK_m, KMOD_NONE, ShellKey::None, ShellKey::None},  // a letter of name entry
      {SDLK_MINUS, KMOD_NONE, ShellKey::VolumeDown, ShellKey::None},
      {SDLK_KP_MINUS, KMOD_NONE, ShellKey::VolumeDown, ShellKey::None},
      {SDLK_PLUS, KMOD_NONE, ShellKey::VolumeUp, ShellKey::None},
      {SDLK_EQUALS, KMOD_LSHIFT, ShellKey::VolumeUp, ShellKey::None},
      {SDLK_KP_PLUS, KMOD_NONE, ShellKey::VolumeUp, ShellKey::None},
      {SDLK_SPACE, KMOD_LALT, ShellKey::None, ShellKey::None},
      {SDLK_y, KMOD_NONE, ShellKey::None, ShellKey::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShellKeyFor(c.sym, c.mod, false), c.key) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_EQ(ShellKeyFor(c.sym, c.mod, true), c.inTextMode)
        << SDL_GetKeyName(c.sym) << " mod " << c.mod << " in name entry";
  }
}

}  // namespace
}  // namespace fc
