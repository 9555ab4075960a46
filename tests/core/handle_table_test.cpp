// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The two sets of handle rules: the first block, the order a later block
// comes out in, and the most recently released handle coming back first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/handle_table.h"

namespace fc {
namespace {

// Adds n entries to a fresh table: the handles they got, in order.
template <typename Table>
std::vector<int> HandOut(Table& table, int n) {
  std::vector<int> handles;
  for (int i = 0; i < n; ++i) handles.push_back(table.Add(std::make_unique<int>(i)));
  return handles;
}

TEST(HandleTable, ImageRulesCountDownInALaterBlock) {
  ImageHandleTable<int> table;
  std::vector<int> h = HandOut(table, 51);
  EXPECT_EQ(h[0], 1);
  EXPECT_EQ(h[48], 49);
  EXPECT_EQ(h[49], 99);  // the second block, from its top
  EXPECT_EQ(h[50], 98);
  EXPECT_EQ(table.SlotCount(), 100u);
  EXPECT_EQ(table.LiveCount(), 51u);
}

TEST(HandleTable, SoundRulesCountUpInALaterBlock) {
  SoundHandleTable<int> table;
  std::vector<int> h = HandOut(table, 52);
  EXPECT_EQ(h[0], 1);
  EXPECT_EQ(h[49], 50);
  EXPECT_EQ(h[50], 51);  // the second block, from its bottom
  EXPECT_EQ(h[51], 52);
  EXPECT_EQ(table.Capacity(), 100u);
}

TEST(HandleTable, TheLastReleasedHandleComesBackFirstAndClearStartsAgain) {
  SoundHandleTable<int> table;
  HandOut(table, 5);
  EXPECT_NE(table.Remove(2), nullptr);
  EXPECT_NE(table.Remove(4), nullptr);
  EXPECT_EQ(table.Remove(4), nullptr);  // already empty: not pushed twice
  EXPECT_EQ(table.Add(std::make_unique<int>(0)), 4);
  EXPECT_EQ(table.Add(std::make_unique<int>(0)), 2);
  EXPECT_EQ(table.Add(std::make_unique<int>(0)), 6);
  for (int bad : {0, -1, 1000}) EXPECT_EQ(table.Get(bad), nullptr) << bad;
  table.Clear();
  EXPECT_EQ(table.Capacity(), 0u);
  EXPECT_EQ(table.Add(std::make_unique<int>(0)), 1);
}

}  // namespace
}  // namespace fc
