#include "platform/shell_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(ShellKeysTest, WindowKeysTable) {
  struct Case {
    int32_t sym;
    uint16_t mod;
    ShellKey key;
  } cases[] = {
      {SDLK_F11, KMOD_NONE, ShellKey::ToggleFullscreen},
      {SDLK_RETURN, KMOD_LALT, ShellKey::ToggleFullscreen},
      {SDLK_RETURN, KMOD_RALT, ShellKey::ToggleFullscreen},
      {SDLK_KP_ENTER, KMOD_LALT, ShellKey::ToggleFullscreen},
      {SDLK_RETURN, KMOD_NONE, ShellKey::None},  // select stays the game's
      {SDLK_RETURN, KMOD_LSHIFT, ShellKey::None},
      {SDLK_m, KMOD_LCTRL, ShellKey::ToggleMute},
      {SDLK_m, KMOD_RCTRL, ShellKey::ToggleMute},
      {SDLK_m, KMOD_NONE, ShellKey::None},  // a letter of name entry
      {SDLK_MINUS, KMOD_NONE, ShellKey::VolumeDown},
      {SDLK_KP_MINUS, KMOD_NONE, ShellKey::VolumeDown},
      {SDLK_PLUS, KMOD_NONE, ShellKey::VolumeUp},
      {SDLK_EQUALS, KMOD_LSHIFT, ShellKey::VolumeUp},
      {SDLK_KP_PLUS, KMOD_NONE, ShellKey::VolumeUp},
      {SDLK_SPACE, KMOD_LALT, ShellKey::None},
      {SDLK_y, KMOD_NONE, ShellKey::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShellKeyFor(c.sym, c.mod, false), c.key) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
}

// While a name is typed the minus, plus and Ctrl+M are characters of the
// name; only fullscreen stays with the window.
TEST(ShellKeysTest, InTextModeOnlyFullscreenStays) {
  struct Case {
    int32_t sym;
    uint16_t mod;
    ShellKey key;
  } cases[] = {
      {SDLK_F11, KMOD_NONE, ShellKey::ToggleFullscreen},
      {SDLK_RETURN, KMOD_LALT, ShellKey::ToggleFullscreen},
      {SDLK_RETURN, KMOD_NONE, ShellKey::None},
      {SDLK_m, KMOD_LCTRL, ShellKey::None},
      {SDLK_MINUS, KMOD_NONE, ShellKey::None},
      {SDLK_KP_MINUS, KMOD_NONE, ShellKey::None},
      {SDLK_PLUS, KMOD_NONE, ShellKey::None},
      {SDLK_EQUALS, KMOD_LSHIFT, ShellKey::None},
      {SDLK_KP_PLUS, KMOD_NONE, ShellKey::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShellKeyFor(c.sym, c.mod, true), c.key) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
}

}  // namespace
}  // namespace fc
