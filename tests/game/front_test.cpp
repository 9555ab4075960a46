// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The scenery each level puts in front of the action: which pictures, their
// sizes and their places in the world.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/engine.h"
#include "game/front.h"
#include "gfx/image_store.h"

namespace fc {
namespace {

TEST(Front, ScenePlacesOfEveryLevel) {
  SetEngineRunning(true);
  struct Item {
    uint32_t x, y, width, height;
    bool operator==(const Item&) const = default;
  };
  struct Case {
    uint32_t level;
    std::vector<Item> items;  // none: the level has no scenery
  };
  const Case cases[] = {
      {1, {{620, 470, 270, 100}, {0, 535, 1280, 75}}},
      {2, {}}, {3, {}}, {4, {}}, {5, {}},
      {6, {{700, 103, 160, 507}}},
      {7, {{100, 502, 228, 108}, {800, 494, 198, 116}}},
      {8, {}}, {9, {}}, {10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    std::unique_ptr<APFrontObj> front = BuildFrontForLevel(c.level);
    if (c.items.empty()) {
      EXPECT_EQ(front, nullptr);
      continue;
    }
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(front->ItemCount(), c.items.size());
    ASSERT_EQ(front->Places().size(), c.items.size());
    std::vector<Item> items;
    for (uint32_t i = 0; i < front->ItemCount(); ++i) {
      items.push_back({front->Places()[i].x, front->Places()[i].y, front->strips[i].frameWidth,
                       front->strips[i].frameHeight});
    }
    EXPECT_EQ(items, c.items);
  }
  DOB_ImageReleaseAll();
  SetEngineRunning(false);
}

}  // namespace
}  // namespace fc
