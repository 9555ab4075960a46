// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The screen check before the window opens: which depths are too few colours,
// and that the message says how many the screen shows.
#include <gtest/gtest.h>

#include "platform/screen_colours.h"

namespace fc {
namespace {

TEST(ScreenColours, TooFewBelowThousandsOfColours) {
  struct Case {
    int bits;
    const char* shown;  // nullptr: the screen will do
  } cases[] = {{1, "only 2 colours"}, {4, "only 16 colours"}, {8, "only 256 colours"},
               {14, "only 16384 colours"}, {15, nullptr}, {16, nullptr}, {24, nullptr},
               {32, nullptr}, {0, nullptr}};
  for (const Case& c : cases) {
    const std::string message = TooFewColoursMessage(c.bits);
    if (!c.shown) {
      EXPECT_EQ(message, "") << c.bits;
    } else {
      EXPECT_NE(message.find(c.shown), std::string::npos) << c.bits << ": " << message;
      EXPECT_NE(message.find("display settings"), std::string::npos) << c.bits;
    }
  }
}

}  // namespace
}  // namespace fc
