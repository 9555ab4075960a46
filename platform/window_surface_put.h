// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Puts rectangles of SDL's window surface on the screen, for the software
// present path (platform/video_output_sdl.cpp), on the window thread. On
// the desktop that is SDL's own window-surface update. In the browser SDL
// copies and puts the whole 640 x 480 canvas on every update, whatever the
// rectangles, on the page's thread; there only the rows the rectangles
// cover are copied and put.
#pragma once

#include <SDL.h>

namespace fc {

// `whole`: the whole surface (a fresh one), else the `count` rectangles.
// 0, or SDL's error code with SDL_GetError set.
int PutWindowSurface(SDL_Window* window, const SDL_Rect* rects, int count, bool whole);

}  // namespace fc
