// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pad_keys.h"

#include <gtest/gtest.h>

#include "core/virtual_keys.h"

namespace fc {
namespace {

TEST(PadKeysTest, ButtonsPlayLikeKeys) {
  struct Case {
    PadButton button;
    int play, text;  // the key in play and in name entry
  } cases[] = {
      {PadButton::A, vk::kReturn, vk::kReturn},
      {PadButton::B, vk::kEscape, vk::kEscape},
      {PadButton::Back, vk::kEscape, vk::kEscape},
      {PadButton::Start, 'P', 0},
      {PadButton::DpadUp, vk::kUp, 0},
      {PadButton::DpadDown, vk::kDown, 0},
      {PadButton::DpadLeft, vk::kLeft, 0},
      {PadButton::DpadRight, vk::kRight, 0},
      {PadButton::X, 0, 0},
      {PadButton::Y, 0, 0},
      {PadButton::Guide, 0, 0},
      {PadButton::LeftShoulder, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadButtonKey(c.button, false), c.play) << static_cast<int>(c.button);
    EXPECT_EQ(PadButtonKey(c.button, true), c.text) << static_cast<int>(c.button);
  }
}

TEST(PadKeysTest, StickHoldsArrowsWithADeadZone) {
  using Changes = std::vector<PadKeyChange>;
  // What a step returns depends on the arrows the earlier steps left held, so adding or moving a
  // row changes what later rows must expect.
  struct Step {
    int x, y;
    Changes changes;
  } steps[] = {
      {0, 0, {}},
      {15999, 0, {}},                                   // inside the press threshold
      {16000, 0, {{vk::kRight, true}}},
      {30000, 0, {}},                                   // still held: no repeat
      {9000, 0, {}},                                    // between the thresholds: held
      {7999, 0, {{vk::kRight, false}}},
      {-16000, 0, {{vk::kLeft, true}}},
      {20000, 0, {{vk::kLeft, false}, {vk::kRight, true}}},  // straight across
      {20000, -20000, {{vk::kUp, true}}},              // diagonal: both held
      {-12000, -20000, {{vk::kRight, false}}},         // past the middle lets go
      {0, 20000, {{vk::kUp, false}, {vk::kDown, true}}},
  };
  StickArrows stick;
  for (const Step& s : steps)
    EXPECT_EQ(stick.Move(s.x, s.y), s.changes) << s.x << "," << s.y;
  // The last step left only Down held, so one release comes back; the second call finds nothing
  // held and returns an empty list.
  EXPECT_EQ(stick.ReleaseAll(), (Changes{{vk::kDown, false}}));
  EXPECT_EQ(stick.ReleaseAll(), Changes{});
}

}  // namespace
}  // namespace fc
