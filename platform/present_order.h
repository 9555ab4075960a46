// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Which ways of putting the frame into the window to try, and in what
// order, from what is asked for and what the display says before any GL
// library loads. CreateVideoOutput (platform/video_output_sdl.h) walks the
// list on the window thread and takes the first that works.
#pragma once

#include <string>
#include <vector>

namespace fc {

// FLITCATCH_RENDERER: unset or "auto", "gpu", "software".
enum class RendererRequest { Auto, Gpu, Software };

enum class PresentTry {
  // An accelerated renderer, kept only when a GPU draws it: OpenGL on a CPU
  // rasteriser costs more than the whole game.
  GpuRenderer,
  // Our own shared-memory image on the X server, put from any thread.
  X11Image,
  // SDL's window surface (the canvas in the browser).
  WindowSurface,
  // Any renderer, SDL's software one included: a slow picture is better
  // than none.
  AnyRenderer,
};
const char* PresentTryName(PresentTry path);

struct PresentInputs {
  RendererRequest request = RendererRequest::Auto;
  std::string videoDriver;  // SDL's name: "x11", "wayland", "dummy", "emscripten", ...
  // X11 only: 1 when the X server offers direct rendering (DRI2, DRI3 or
  // NVIDIA's GLX), 0 when it offers none (Xvfb, Xvnc, remote displays);
  // -1 when unknown.
  int directRendering = -1;
  // FLITCATCH_X11_CANVAS=0 turns our own X11 image off.
  bool x11ImageAllowed = true;
};

struct PresentOrder {
  std::vector<PresentTry> tries;
  std::string reason;  // why this order, for the log line
};
PresentOrder ChoosePresentOrder(const PresentInputs& in);

}  // namespace fc
