// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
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

// Whether the window will go through Xlib, whose compose table the start-up
// leaves empty, from SDL_VIDEODRIVER and DISPLAY.
TEST(SdlVideoDriver, ThroughXlibOnlyWhenX11IsTriedFirst) {
  struct Case {
    const char* videoDriver;
    const char* display;
    bool xlib;
  } cases[] = {
      {nullptr, ":0", true},  // SDL tries X11 before Wayland
      {"", ":0", true},
      {nullptr, nullptr, false},  // Wayland alone, or no display at all
      {nullptr, "", false},
      {"wayland", ":0", false},
      {"x11", nullptr, true},
      {"X11", ":0", true},
      {"x11,wayland", ":0", true},
      {"wayland,x11", ":0", false},
      {"x11wayland", ":0", false},
      {"dummy", ":0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VideoThroughXlib(c.videoDriver, c.display), c.xlib)
        << (c.videoDriver ? c.videoDriver : "unset") << " " << (c.display ? c.display : "unset");
}

}  // namespace
}  // namespace fc
