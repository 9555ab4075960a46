// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's window-surface update: SDL's own.
#include "platform/window_surface_put.h"

namespace fc {

int PutWindowSurface(SDL_Window* window, const SDL_Rect* rects, int count, bool whole) {
  return whole ? SDL_UpdateWindowSurface(window) : SDL_UpdateWindowSurfaceRects(window, rects, count);
}

}  // namespace fc
