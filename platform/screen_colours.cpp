// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_colours.h"

namespace fc {

std::string TooFewColoursMessage(int bitsPerPixel) {
  if (bitsPerPixel <= 0 || bitsPerPixel >= kLeastScreenBits) return "";
  const std::string colours = std::to_string(1u << bitsPerPixel);
  return "The screen is set to show only " + colours + " colours, too few for the game's pictures.\n\n"
         "Please set it to thousands of colours or more (16-bit or 24-bit colour) in the display "
         "settings, then start Flitcatch again.";
}

}  // namespace fc
