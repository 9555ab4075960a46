// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's command from the key poll, and the loading picture's blend.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/events.h"
#include "game/game_session.h"
#include "app/level_lifecycle.h"

namespace fc {
namespace {

// Select survives only in the exact net combinations. Select with Down is not one of them, so the
// fallback order decides and gives GoDown with no net.
TEST(BoyCommandTest, ExactCombinationsFirstThenLeftRightUpDownSelect) {
  const uint32_t S = kKeySelect, L = kKeyLeft, R = kKeyRight, U = kKeyUp, D = kKeyDown;
  struct Case {
    uint32_t keys;
    BoyCommand command;
  };
  const Case cases[] = {
      {0, cmd::None},
      {L, cmd::GoLeft},
      {R, cmd::GoRight},
      {U, cmd::GoUp},
      {D, cmd::GoDown},
      {S, cmd::Net},
      {L | U, cmd::LeftUp},
      {R | U, cmd::RightUp},
      {S | U, cmd::NetUp},
      {S | L, cmd::NetLeft},
      {S | R, cmd::NetRight},
      {S | L | U, cmd::NetLeftUp},
      {S | R | U, cmd::NetRightUp},
      // Not exact: the first held key in the order Left, Right, Up, Down.
      {L | R, cmd::GoLeft},
      {L | R | U, cmd::GoLeft},
      {L | U | D, cmd::GoLeft},
      {R | D, cmd::GoRight},
      {U | D, cmd::GoUp},
      {S | D, cmd::GoDown},
      {S | L | R, cmd::GoLeft},
      {S | U | D, cmd::GoUp},
  };
  for (const Case& c : cases) EXPECT_EQ(BoyCommandFromKeys(c.keys), c.command) << "keys " << c.keys;
}

// Packs 5-6-5 without masking, so red and blue must stay within 31 and green within 63, or they
// spill into the next channel.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return uint16_t((r << 11) | (g << 5) | b); }

TEST(LoadingBlendTest, RectangleMovesEveryChannelTowardTheColour) {
  struct Case {
    uint16_t before;
    uint32_t alpha;
    uint16_t colour;
    uint16_t after;
  };
  // 0x0968 unpacks to (1, 11, 8). Red going from 31 to 1 is -30 * 200 / 256 = -23.4, floored to
  // -24, giving 7; truncating toward zero would give 8. Alpha 255 needs more than this formula:
  // green from 5 to 60 would stop at 59.
  const Case cases[] = {
      // Alpha 200: d + floor((c - d) * 200 / 256), per channel, both ways.
      {Rgb(31, 63, 31), 200, 0x0968, Rgb(7, 22, 13)},
      {Rgb(0, 0, 0), 200, 0x0968, Rgb(0, 8, 6)},
      {Rgb(1, 11, 8), 200, 0x0968, Rgb(1, 11, 8)},
      {Rgb(10, 30, 20), 200, Rgb(0, 0, 0), Rgb(10 - 8, 30 - 24, 20 - 16)},
      // Alpha 255 lands on the colour exactly, alpha 0 leaves the pixel.
      {Rgb(17, 5, 29), 255, Rgb(3, 60, 1), Rgb(3, 60, 1)},
      {Rgb(17, 5, 29), 0, Rgb(3, 60, 1), Rgb(17, 5, 29)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.before << " a" << std::dec << c.alpha);
    // Two pixels at once: the neighbour must not disturb the result.
    uint16_t pixels[4] = {c.before, 0xFFFF, 0x0000, c.before};
    // The checked pixels are the first and last of the row, so both an even and an odd position
    // are covered.
    BlendRect(pixels, 0, 0, 4, 1, 4, c.alpha, c.colour);
    EXPECT_EQ(pixels[0], c.after);
    EXPECT_EQ(pixels[3], c.after);
  }
}

TEST(LoadingBlendTest, RectangleStaysInsideItsPlace) {
  std::vector<uint16_t> buffer(8 * 4, 0xFFFF);
  // Column 2, row 1, 4 wide, 2 high, in rows of 8 pixels. Alpha 255 makes each covered pixel
  // exactly the colour, so a stray or missed write shows.
  BlendRect(buffer.data(), 2, 1, 4, 2, 8, 255, 0x1234);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
      EXPECT_EQ(buffer[size_t(y * 8 + x)], inside ? 0x1234 : 0xFFFF) << x << "," << y;
    }
  }
}

TEST(LoadingBlendTest, ImageSkipsItsKeyAndBlendsTheRest) {
  const uint16_t key = 0xF81F;
  const uint16_t source[4] = {Rgb(31, 0, 0), key, key, Rgb(0, 63, 0)};
  uint16_t screen[2 * 6];
  for (uint16_t& p : screen) p = Rgb(4, 8, 12);
  // The image starts at index 1 * 6 + 2 = 8 and ends at 11, the last element. Indices 9 and 10
  // face key pixels and keep the background.
  BlendImage(source, screen, 2, 1, 4, 1, 6, 255, key);
  const uint16_t back = Rgb(4, 8, 12);
  const uint16_t expected[12] = {back, back, back, back, back, back, back, back, Rgb(31, 0, 0), back, back, Rgb(0, 63, 0)};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(screen[i], expected[i]) << i;
}

}  // namespace
}  // namespace fc
