// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Fullscreen where no window manager runs (a classroom kiosk started with
// `xinit flitcatch --fullscreen`): SDL switches fullscreen by asking the
// window manager, and with none there the X window keeps its size while
// SDL draws for the new one, so only a corner of the picture shows. The
// window thread moves and sizes the X window itself then.
#pragma once

struct SDL_Window;

namespace fc {

// On the X11 driver with no window manager that handles fullscreen (EWMH's
// _NET_WM_STATE_FULLSCREEN): moves and sizes the window to the rectangle
// (screen pixels) and returns true. Elsewhere does nothing and returns
// false: the window manager or the compositor places the window.
bool PlaceWindowWithoutManager(SDL_Window* window, int x, int y, int width, int height);

}  // namespace fc
