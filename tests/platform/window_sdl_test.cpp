// The window loop's key map: SDL keys to the virtual-key codes the window
// procedure's key table uses.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/window_sdl.h"

namespace fc {
namespace {

TEST(SdlKeyMap, KeysTheGameUses) {
  struct Case {
    SDL_Keycode sym;
    int vk;
  } cases[] = {{SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_SPACE, 32}, {SDLK_ESCAPE, 27},
               {SDLK_BACKSPACE, 8}, {SDLK_LEFT, 37},  {SDLK_UP, 38},     {SDLK_RIGHT, 39},
               {SDLK_DOWN, 40},     {SDLK_a, 65},     {SDLK_y, 89},      {SDLK_z, 90},
               {SDLK_0, 48},        {SDLK_F1, 0}};
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sym), c.vk) << c.sym;
}

}  // namespace
}  // namespace fc
