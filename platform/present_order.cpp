// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/present_order.h"

namespace fc {

namespace {

enum class When { Web, AskedSoftware, AskedGpu, NoGpuDriver, X11WithoutDirectRendering, Always };

struct OrderRow {
  When when;
  std::vector<PresentTry> tries;
  const char* reason;
};

bool Holds(When when, const PresentInputs& in) {
  switch (when) {
    case When::Web: return in.videoDriver == "emscripten";
    case When::AskedSoftware: return in.request == RendererRequest::Software;
    case When::AskedGpu: return in.request == RendererRequest::Gpu;
    case When::NoGpuDriver: return in.videoDriver == "dummy" || in.videoDriver == "offscreen";
    case When::X11WithoutDirectRendering: return in.videoDriver == "x11" && in.directRendering == 0;
    case When::Always: return true;
  }
  return false;
}

// The first row that holds gives the order.
const std::vector<OrderRow>& Rows() {
  using enum PresentTry;
  static const std::vector<OrderRow> rows = {
      // SDL has no OpenGL context in the worker that runs the browser's
      // window loop: a renderer's first GL call throws, whatever is asked.
      {When::Web, {WindowSurface}, "the browser's window loop runs in a worker, where SDL has no OpenGL context"},
      {When::AskedSoftware, {X11Image, WindowSurface, AnyRenderer}, "FLITCATCH_RENDERER=software"},
      // Asked for, it is kept whatever draws it; without one, nothing.
      {When::AskedGpu, {AnyRenderer}, "FLITCATCH_RENDERER=gpu"},
      {When::NoGpuDriver, {WindowSurface, AnyRenderer}, "the video driver has no GPU"},
      {When::X11WithoutDirectRendering,
       {X11Image, WindowSurface, AnyRenderer},
       "the X server offers no direct rendering (DRI2, DRI3), so OpenGL would be a CPU rasteriser"},
      {When::Always, {GpuRenderer, X11Image, WindowSurface, AnyRenderer}, "a GPU may be there"},
  };
  return rows;
}

}  // namespace

const char* PresentTryName(PresentTry path) {
  switch (path) {
    case PresentTry::GpuRenderer: return "GPU renderer";
    case PresentTry::X11Image: return "own X11 image";
    case PresentTry::WindowSurface: return "window surface";
    case PresentTry::AnyRenderer: return "any renderer";
  }
  return "?";
}

PresentOrder ChoosePresentOrder(const PresentInputs& in) {
  for (const OrderRow& row : Rows()) {
    if (!Holds(row.when, in)) continue;
    PresentOrder order{row.tries, row.reason};
    // Our own image is an X11 window's only.
    if (in.videoDriver != "x11" || !in.x11ImageAllowed) std::erase(order.tries, PresentTry::X11Image);
    return order;
  }
  return {};
}

}  // namespace fc
