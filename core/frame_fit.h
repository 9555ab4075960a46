// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// How the game's 640 x 480 frame meets a window of any size: the window size
// to open with on a given desktop, where the frame sits inside the window's
// drawable area (whole multiples with black bars, or a smooth fit), and the
// way back from a pointer position in the window to a frame position. Pure
// arithmetic, used by the window thread.
#pragma once

#include <optional>

#include "core/frame_size.h"

namespace fc {

struct FrameRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const FrameRect&) const = default;
};

struct FramePoint {
  int x = 0, y = 0;
  bool operator==(const FramePoint&) const = default;
};

// The whole multiple of 640 x 480 to open the window at: the largest that
// fits in about 90 % of the usable desktop, and 1 on smaller desktops.
int WindowScaleForDesktop(int usableWidth, int usableHeight);

// Where the frame goes in a drawable area of the given size (pixels, not
// window points). Sharp: the largest whole multiple that fits, centred, with
// black bars around it; a drawable smaller than the frame gets the frame
// shrunk to fit, keeping its shape. Smooth: the largest rectangle of the
// frame's shape, any size.
FrameRect FitFrame(int drawableWidth, int drawableHeight, bool smooth);

// A pointer position in window coordinates to the frame position under it.
// The window and drawable sizes differ on HiDPI screens. Nothing when the
// pointer is over the black bars or outside the window.
std::optional<FramePoint> WindowToFrame(int windowWidth, int windowHeight, int drawableWidth,
                                        int drawableHeight, const FrameRect& frame, int x, int y);

}  // namespace fc
