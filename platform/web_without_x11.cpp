// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the X11 files give the window loop, in the browser, which has no X
// display: no X screen to ask for its depth, no X window to place by hand,
// no X connection to lose, no image of our own on an X server (the present
// goes through SDL's window surface, the canvas).
#include "platform/display_loss.h"
#include "platform/screen_colours.h"
#include "platform/x11_canvas.h"
#include "platform/x11_window_place.h"

namespace fc {

struct X11Canvas::Impl {};

std::unique_ptr<X11Canvas> X11Canvas::Open(SDL_Window*, std::string& why) {
  why = "a browser has no X display";
  return nullptr;
}

X11Canvas::~X11Canvas() = default;
bool X11Canvas::Resize(int, int, std::string& error) {
  error = "a browser has no X display";
  return false;
}
uint32_t* X11Canvas::Pixels() { return nullptr; }
bool X11Canvas::Put(const CanvasRect*, size_t) { return false; }

int X11ScreenDepth() { return 0; }

bool PlaceWindowWithoutManager(SDL_Window*, int, int, int, int) { return false; }

void InstallDisplayLossExit() {}

}  // namespace fc
