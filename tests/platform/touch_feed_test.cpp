// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/touch_feed.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(TouchFeedTest, LinesBecomeFingerEvents) {
  struct Case {
    const char* line;
    bool touch;
    uint32_t type;
    int64_t finger;
    int x, y;
  } cases[] = {
      {"down 1 320 235", true, SDL_FINGERDOWN, 1, 320, 235},
      {"move 2 -5 500", true, SDL_FINGERMOTION, 2, -5, 500},  // off the frame: the layer finds nothing there
      {"up 9 26 360", true, SDL_FINGERUP, 9, 26, 360},
      {"  down   3 1 2  ", true, SDL_FINGERDOWN, 3, 1, 2},
      {"tap 1 320 235", false, 0, 0, 0, 0},
      {"down 1 320", false, 0, 0, 0, 0},
      {"down one 320 235", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TouchFeed::Touch touch;
    ASSERT_EQ(TouchFeed::Parse(c.line, touch), c.touch);
    if (!c.touch) continue;
    EXPECT_EQ(touch.type, c.type);
    EXPECT_EQ(touch.finger, c.finger);
    EXPECT_EQ(touch.x, c.x);
    EXPECT_EQ(touch.y, c.y);
  }
}

}  // namespace
}  // namespace fc
