// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/frame_fit.h"

#include <algorithm>
#include <cstdint>

namespace fc {

namespace {

// "About 90 %": 92 % still gives a 1080-line desktop with a panel (1050
// usable lines) the doubled window, 960 lines high.
constexpr int kDesktopSharePercent = 92;

}  // namespace

int WindowScaleForDesktop(int usableWidth, int usableHeight) {
  int64_t w = int64_t{usableWidth} * kDesktopSharePercent / 100;
  int64_t h = int64_t{usableHeight} * kDesktopSharePercent / 100;
  int64_t scale = std::min(w / kFrameWidth, h / kFrameHeight);
  // A desktop too small for one multiple gives 0 here, raised to 1; 64 is the ceiling.
  return scale < 1 ? 1 : static_cast<int>(std::min<int64_t>(scale, 64));
}

FrameRect FitFrame(int drawableWidth, int drawableHeight, bool smooth) {
  // The empty rectangle makes WindowToFrame return nothing.
  if (drawableWidth <= 0 || drawableHeight <= 0) return {};
  int64_t w, h;
  int scale = std::min(drawableWidth / kFrameWidth, drawableHeight / kFrameHeight);
  if (!smooth && scale >= 1) {
    // 1920 x 1080 gives scale 2: 1280 x 960 at (320, 60).
    w = int64_t{kFrameWidth} * scale;
    h = int64_t{kFrameHeight} * scale;
  } else if (int64_t{drawableWidth} * kFrameHeight <= int64_t{drawableHeight} * kFrameWidth) {
    // Width decides: bars above and below.
    w = drawableWidth;
    h = w * kFrameHeight / kFrameWidth;
  } else {
    h = drawableHeight;
    w = h * kFrameWidth / kFrameHeight;
  }
  FrameRect r;
  // Rounding down can reach 0: a 1 x 100 drawable gives height 0, raised to 1.
  r.width = static_cast<int>(std::max<int64_t>(w, 1));
  r.height = static_cast<int>(std::max<int64_t>(h, 1));
  r.x = (drawableWidth - r.width) / 2;
  r.y = (drawableHeight - r.height) / 2;
  return r;
}

std::optional<FramePoint> WindowToFrame(int windowWidth, int windowHeight, int drawableWidth,
                                        int drawableHeight, const FrameRect& frame, int x, int y) {
  if (windowWidth <= 0 || windowHeight <= 0 || frame.width <= 0 || frame.height <= 0)
    return std::nullopt;
  if (x < 0 || y < 0 || x >= windowWidth || y >= windowHeight) return std::nullopt;
  // Window points to drawable pixels, then into the frame's own pixels.
  int64_t dx = int64_t{x} * drawableWidth / windowWidth - frame.x;
  int64_t dy = int64_t{y} * drawableHeight / windowHeight - frame.y;
  if (dx < 0 || dy < 0 || dx >= frame.width || dy >= frame.height) return std::nullopt;
  FramePoint p;
  // dx is below frame.width, so the result stays within 639: 1279 of 1280 gives 639.
  p.x = static_cast<int>(dx * kFrameWidth / frame.width);
  p.y = static_cast<int>(dy * kFrameHeight / frame.height);
  return p;
}

}  // namespace fc
