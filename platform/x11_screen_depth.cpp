// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_colours.h"

#include <X11/Xlib.h>

namespace fc {

int X11ScreenDepth() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  const int depth = DefaultDepth(d, DefaultScreen(d));
  XCloseDisplay(d);
  return depth;
}

}  // namespace fc
