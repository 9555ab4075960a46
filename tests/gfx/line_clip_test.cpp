// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Lines, frames and fills with coordinates far outside the picture: they
// are cut to it first, so nothing overflows, nothing walks for minutes, and
// exactly the visible pixels change.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/gfx/gfx_fixture.h"
#include "gfx/image_store.h"

namespace fc {
namespace {

constexpr int kW = 16, kH = 12;

class LineClipTest : public test::GfxTest {
 protected:
  void SetUp() override {
    test::GfxTest::SetUp();
    image_ = DOB_ImageCreate(kW, kH);
    ASSERT_GT(image_, 0);
    uint16_t* p = DOB_ImageLock(image_);
    for (int i = 0; i < kW * kH; ++i) p[i] = 0;
    DOB_ImageUnlock(image_);
  }
  // The picture as rows of '.' and '#'.
  std::vector<std::string> Rows() {
    const uint16_t* p = DOB_ImageLock(image_);
    std::vector<std::string> rows;
    for (int y = 0; y < kH; ++y) {
      std::string row;
      for (int x = 0; x < kW; ++x) row += p[y * kW + x] ? '#' : '.';
      rows.push_back(row);
    }
    DOB_ImageUnlock(image_);
    return rows;
  }
  ImageHandle image_ = 0;
};

// What a line from (x1, y) to (x2, y) across the whole width leaves: row y
// set from x 0 to 15.
std::vector<std::string> RowSet(int y, int from = 0, int to = kW - 1, int column = -1, int top = 0,
                                int bottom = -1) {
  std::vector<std::string> rows(kH, std::string(kW, '.'));
  if (y >= 0)
    for (int x = from; x <= to; ++x) rows[y][x] = '#';
  if (column >= 0)
    for (int r = top; r <= bottom; ++r) rows[r][column] = '#';
  return rows;
}

TEST_F(LineClipTest, FarLinesDrawOnlyTheirVisiblePart) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"level, both ends far out", INT_MIN, 5, INT_MAX, 5, RowSet(5)},
      {"level, right to left", INT_MAX, 7, INT_MIN, 7, RowSet(7)},
      {"upright, both ends far out", 3, INT_MIN, 3, INT_MAX, RowSet(-1, 0, 0, 3, 0, kH - 1)},
      {"level, one end inside", 6, 2, INT_MAX, 2, RowSet(2, 6)},
      {"level, the end inside is not drawn", INT_MIN, 4, 9, 4, RowSet(4, 0, 8)},
      {"far away, never crossing", INT_MIN, -5, INT_MAX, -5, RowSet(-1)},
      {"a steep far line misses the picture", INT_MIN, INT_MIN, INT_MIN + 1, INT_MAX, RowSet(-1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_EQ(DOB_ImageLine(image_, c.x1, c.y1, c.x2, c.y2, 0xFFFFFF), 1);
    EXPECT_EQ(Rows(), c.rows);
  }
}

TEST_F(LineClipTest, FramesWhoseSidesPassTheNumberRange) {
  struct Case {
    const char* name;
    int x, y, width, height;
    std::vector<std::string> rows;
  };
  // Each side runs from its first corner up to, not onto, the next one:
  // left (L, T..B-1), top (L..R-1, T), bottom (R..L+1, B), right (R, B..T+1).
  auto frame = [](int64_t left, int64_t top, int64_t right, int64_t bottom) {
    std::vector<std::string> rows(kH, std::string(kW, '.'));
    auto set = [&rows](int64_t x, int64_t y) {
      if (x >= 0 && x < kW && y >= 0 && y < kH) rows[size_t(y)][size_t(x)] = '#';
    };
    for (int64_t y = std::max<int64_t>(top, -1); y < std::min<int64_t>(bottom, kH); ++y) set(left, y);
    for (int64_t x = std::max<int64_t>(left, -1); x < std::min<int64_t>(right, kW); ++x) set(x, top);
    for (int64_t x = std::max<int64_t>(left + 1, -1); x <= std::min<int64_t>(right, kW); ++x) set(x, bottom);
    for (int64_t y = std::max<int64_t>(top + 1, -1); y <= std::min<int64_t>(bottom, kH); ++y) set(right, y);
    return rows;
  };
  const Case cases[] = {
      {"inside", 2, 2, 5, 4, frame(2, 2, 7, 6)},
      {"width to the end of the range", 10, 3, INT_MAX, 4, frame(10, 3, int64_t(10) + INT_MAX, 7)},
      {"height to the end of the range", 4, 8, 3, INT_MAX, frame(4, 8, 7, int64_t(8) + INT_MAX)},
      {"from far left", INT_MIN + 5, 1, INT_MAX, 2, frame(int64_t(INT_MIN) + 5, 1, 4, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DOB_ImageFrameRect(image_, c.x, c.y, c.width, c.height, 0xFFFFFF);
    EXPECT_EQ(Rows(), c.rows);
  }
}

TEST_F(LineClipTest, AFillPastTheNumberRangeIsRefused) {
  struct Case {
    int x, y, width, height;
    int result;
  };
  const Case cases[] = {
      {1, 1, 4, 4, 1},       {4, 0, INT_MAX, 2, 0}, {0, 4, 2, INT_MAX, 0},
      {INT_MAX, 0, INT_MAX, 1, 0}, {-1, 0, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
    EXPECT_EQ(DOB_ImageFillRect(image_, c.x, c.y, c.width, c.height, 0xFFFFFF), c.result);
  }
}

}  // namespace
}  // namespace fc
