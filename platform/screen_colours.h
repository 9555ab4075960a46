// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the screen shows enough colours for the game's pictures, and what
// to tell the player when it does not. The window loop asks before it opens
// the window; main thread.
#pragma once

#include <string>

namespace fc {

// The fewest bits per pixel the game can show its pictures in (15-bit and
// 16-bit colour, "thousands of colours").
constexpr int kLeastScreenBits = 15;

// "" when a screen of this many bits per pixel will do (0: not known, which
// is left to the window to find out); otherwise the message for the player.
std::string TooFewColoursMessage(int bitsPerPixel);

// The depth of the X screen named by DISPLAY, for when SDL knows no pixel
// format for it (an 8-bit PseudoColor screen); 0 without an X display.
int X11ScreenDepth();

}  // namespace fc
