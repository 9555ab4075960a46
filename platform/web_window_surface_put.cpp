// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's window-surface update: the surface's rows under each
// rectangle are copied into an image of the canvas' size kept on the page,
// and only the rectangle is put on the canvas (putImageData's dirty
// rectangle), on the page's thread, which the window thread waits for, so
// the surface is not written while the page reads it. The present path
// writes opaque pixels (its own widening); a whole update also makes the
// rest opaque, as SDL's does (the surface's fill leaves its alpha 0).
#include <emscripten.h>
#include <emscripten/threading.h>

#include "platform/window_surface_put.h"

namespace fc {

int PutWindowSurface(SDL_Window* window, const SDL_Rect* rects, int count, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return SDL_SetError("Couldn't find framebuffer surface for window");
  static_assert(sizeof(SDL_Rect) == 4 * sizeof(int), "SDL_Rect is read as four ints on the page");
  MAIN_THREAD_EM_ASM(
      {
        // (One name a statement: a comma outside brackets would split the macro.)
        var w = $0;
        var h = $1;
        var stride = $2 >> 2;
        var pixels = $3 >> 2;
        var rects = $4 >> 2;
        var count = $5;
        var whole = $6;
        var canvas = Module['canvas'];
        var put = Module['fcCanvasPut'] || (Module['fcCanvasPut'] = {});
        if (put.canvas !== canvas || put.w !== w || put.h !== h) {
          // Desynchronized: chromium then shows each put without a frame
          // of the page's compositor thread, which otherwise works on every
          // present. Only a canvas' first context takes options, and
          // nothing else draws on this one.
          put.ctx = canvas.getContext('2d', {desynchronized : true});
          put.image = put.ctx.createImageData(w, h);
          put.data32 = new Int32Array(put.image.data.buffer);
          put.canvas = canvas;
          put.w = w;
          put.h = h;
          whole = 1;
        }
        var data32 = put.data32;
        var rows = function(top, bottom) {
          if (stride === w) {
            data32.set(HEAP32.subarray(pixels + top * w, pixels + bottom * w), top * w);
          } else {
            for (var y = top; y < bottom; ++y)
              data32.set(HEAP32.subarray(pixels + y * stride, pixels + y * stride + w), y * w);
          }
        };
        if (whole) {
          rows(0, h);
          for (var i = 0, n = w * h; i < n; ++i) data32[i] |= 0xff000000;
          put.ctx.putImageData(put.image, 0, 0);
          return;
        }
        for (var r = 0; r < count; ++r) {
          var x = HEAP32[rects + 4 * r];
          var y = HEAP32[rects + 4 * r + 1];
          var rw = HEAP32[rects + 4 * r + 2];
          var rh = HEAP32[rects + 4 * r + 3];
          if (rw <= 0 || rh <= 0) continue;
          rows(y, y + rh);
          put.ctx.putImageData(put.image, 0, 0, x, y, rw, rh);
        }
      },
      surface->w, surface->h, surface->pitch, surface->pixels, rects, count, whole ? 1 : 0);
  return 0;
}

}  // namespace fc
