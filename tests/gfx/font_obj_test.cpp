// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/font_obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/frame_size.h"
#include "gfx_fixture.h"

namespace fc::test {
namespace {

// Glyph pixels tell which frame and which column (or row) of it landed
// where; none of them is a key colour.
uint16_t Col0(int frame, int column) { return uint16_t(0x8000 | frame << 5 | column); }   // font 0
uint16_t Row0(int frame, int row) { return uint16_t(0x9000 | frame << 5 | row); }         // font 0, by row
uint16_t Col2(int frame, int column) { return uint16_t(0x4000 | frame << 6 | column); }   // font 2

// Pictures of the game's three fonts: 95 glyphs of 17 x 25, 95 of 12 x 18,
// 40 of 45 x 47.
ImageHandle Font0Picture() { return MakeImage(1616, 25, [](int x, int) { return Col0(x / 17, x % 17); }); }
ImageHandle Font0RowPicture() { return MakeImage(1616, 25, [](int x, int y) { return Row0(x / 17, y); }); }
ImageHandle Font1Picture() { return MakeImage(1140, 18, [](int x, int) { return uint16_t(0x2000 + x); }); }
ImageHandle Font2Picture() { return MakeImage(1800, 47, [](int x, int) { return Col2(x / 45, x % 45); }); }

class FontObjTest : public GfxTest {
 protected:
  // A text area of width x height in an image of its own.
  void MakeArea(int width, int height) {
    area_ = DOB_ImageCreate(width, height);
    areaWidth_ = width;
  }
  uint16_t At(int x, int y) { return DOB_ImageLock(area_)[y * areaWidth_ + x]; }
  void Point(APFontObj& font) { font.SetTextArea(DOB_ImageLock(area_), uint32_t(areaWidth_), uint32_t(DOB_ImageGetHeight(area_)), 0); }

  ImageHandle area_ = 0;
  int areaWidth_ = 0;
};

TEST_F(FontObjTest, GameFontHasItsThreeFonts) {
  APGameFontObj font(Font0Picture(), Font1Picture(), Font2Picture());
  struct Case {
    uint32_t font;
    uint32_t frameWidth, frameHeight;
    int32_t spacing;
    uint16_t key;
  } cases[] = {{0, 17, 25, -6, 0xFFFF}, {1, 12, 18, -4, 0xFFFF}, {2, 45, 47, -24, 0xF81F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    ASSERT_TRUE(font.SelectFont(c.font));
    EXPECT_EQ(font.CurrentFont(), c.font);
    EXPECT_EQ(font.frameWidth, c.frameWidth);
    EXPECT_EQ(font.frameHeight, c.frameHeight);
    EXPECT_EQ(font.currentSpacing, c.spacing);
    EXPECT_EQ(font.transparent, 1);
    EXPECT_EQ(font.key, c.key);
  }
  EXPECT_FALSE(font.SelectFont(3));
  EXPECT_EQ(font.CurrentFont(), 2u);
}

// The panel, the bar, the labels and the notices share the game font: a
// borrower gets it back with its area, font, spacing and pen as it was.
TEST_F(FontObjTest, BorrowingGivesTheFontBackAsItWas) {
  APGameFontObj font(Font0Picture(), Font1Picture(), Font2Picture());
  MakeArea(100, 40);
  Point(font);
  ASSERT_TRUE(font.SelectFont(1));
  ASSERT_TRUE(font.SetTextPos(7, 9));
  uint16_t* const target = font.target;
  {
    FontBorrow borrow(font);
    std::vector<uint16_t> other(kFramePixels);
    font.SetTextArea(other.data(), kFrameWidth, kFrameHeight, kFrameWidth * 2);
    font.SelectFont(2);
    font.SetTextPos(300, 200);
  }
  EXPECT_EQ(font.target, target);
  EXPECT_EQ(font.areaWidth, 100u);
  EXPECT_EQ(font.areaHeight, 40u);
  EXPECT_EQ(font.targetPitch, 200u);
  EXPECT_EQ(font.CurrentFont(), 1u);
  EXPECT_EQ(font.currentSpacing, -4);
  EXPECT_EQ(font.destX, 7u);
  EXPECT_EQ(font.destY, 9u);
}

// By name, as the game makes it: the pictures come from the data blocks, or
// from the fixture folder's data/ where there are none.
TEST_F(FontObjTest, GameFontLoadsItsPicturesByName) {
  InFixtureFolder folder;
  ASSERT_TRUE(folder.ok());
  APGameFontObj font({.capacity = 3, .frameCount = 95, .spacing = -6, .key = kKeyWhite, .imageName = "data/font1.tga"});
  ASSERT_EQ(font.stripCount, 3u);
  const uint16_t keys[3] = {0xFFFF, 0xFFFF, 0xF81F};
  const uint32_t widths[3] = {17, 12, 45};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(font.strips[i].image, 0);
    EXPECT_EQ(font.strips[i].frameWidth, widths[i]);
    EXPECT_EQ(font.strips[i].transparent, 1);
    EXPECT_EQ(font.strips[i].key, keys[i]);
    EXPECT_EQ(DOB_ImageGetColorKey(font.strips[i].image), keys[i]);
  }
  EXPECT_EQ(font.spacings[2], -24);
  font.SelectFont(2);
  EXPECT_EQ(font.GlyphFrame('Z'), 39u);
}

TEST_F(FontObjTest, BarFontCharacterTable) {
  APGameFontObj font(Font0Picture(), Font1Picture(), Font2Picture());
  font.SelectFont(2);
  const std::string glyphs = " +-0123456789=ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(font.GlyphFrame(uint8_t(glyphs[i])), i) << glyphs[i];
  for (char c : std::string("az#*/.\x7f"))
    EXPECT_GE(font.GlyphFrame(uint8_t(c)), 40u) << c;
  // Without a table a character's frame is its code minus 32.
  font.SelectFont(0);
  EXPECT_EQ(font.GlyphFrame('1'), 17u);
  EXPECT_GE(font.GlyphFrame(31), 95u);
  EXPECT_GE(font.GlyphFrame(200), 95u);
}

TEST_F(FontObjTest, DrawStringAdvancesByFrameWidthPlusSpacing) {
  MakeArea(100, 40);
  APGameFontObj font(Font0Picture(), Font1Picture(), Font2Picture());
  Point(font);
  ASSERT_TRUE(font.SetTextPos(9, 6));
  EXPECT_EQ(font.DrawString("12", 0), 2u);
  EXPECT_EQ(font.destX, 9u);
  EXPECT_EQ(font.destY, 6u);
  EXPECT_EQ(At(9, 6), Col0(17, 0));
  EXPECT_EQ(At(19, 30), Col0(17, 10));
  EXPECT_EQ(At(20, 6), Col0(18, 0));   // advance 17 - 6 = 11
  EXPECT_EQ(At(35, 6), Col0(18, 15));  // 16 of the 17 columns: pixel pairs
  EXPECT_EQ(At(36, 6), 0);
  EXPECT_EQ(At(9, 5), 0);
}

TEST_F(FontObjTest, DrawStringStopsAtTheEdgeAndAtMissingGlyphs) {
  MakeArea(40, 30);
  APGameFontObj font(Font0Picture(), Font1Picture(), Font2Picture());
  Point(font);
  font.SetTextPos(0, 0);
  // Glyphs start at 0, 11, 22, 33; the fourth is cut inside, the fifth
  // would start past the edge.
  EXPECT_EQ(font.DrawString("ABCDE", 0), 4u);
  EXPECT_EQ(At(33, 0), Col0('D' - 32, 0));
  EXPECT_EQ(At(38, 0), Col0('D' - 32, 5));
  EXPECT_EQ(At(39, 0), 0);
  // Rows past the bottom are cut too.
  font.SetTextPos(0, 20);
  EXPECT_EQ(font.DrawString("A", 0), 1u);
  EXPECT_EQ(At(0, 29), Col0('A' - 32, 0));

  font.SelectFont(2);
  MakeArea(160, 50);
  Point(font);
  font.SetTextPos(0, 0);
  EXPECT_EQ(font.DrawString("12+3=", 1), 5u);
  const int frames[] = {4, 5, 1, 6, 13};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At(21 * i, 0), Col2(frames[i], 0)) << i;
  EXPECT_EQ(font.DrawString("1a2", 1), 1u);  // lower case has no glyph
}

TEST_F(FontObjTest, DrawCharUsesTheTransparencyItIsGiven) {
  MakeArea(40, 30);
  // Glyph '!' (frame 1) has a white column 3.
  ImageHandle picture = MakeImage(1616, 25, [](int x, int) { return x == 17 + 3 ? uint16_t(0xFFFF) : Col0(x / 17, x % 17); });
  APGameFontObj font(picture, Font1Picture(), Font2Picture());
  Point(font);
  DOB_ImageFill(area_, 0x0000FF);
  font.SetTextPos(2, 1);
  ASSERT_TRUE(font.DrawChar('!', 1));
  EXPECT_EQ(At(2 + 3, 1), 0xF800);  // keyed: white lets the area through
  EXPECT_EQ(At(2 + 4, 1), Col0(1, 4));
  ASSERT_TRUE(font.DrawChar('!', 0));
  EXPECT_EQ(At(2 + 3, 1), 0xFFFF);
  EXPECT_EQ(font.transparent, 1);  // the strip's own flag is back
  EXPECT_FALSE(font.DrawChar(10, 0));
}

TEST_F(FontObjTest, TextPositionMustLieInTheArea) {
  MakeArea(40, 30);
  APGameFontObj font(Font0Picture(), Font1Picture(), Font2Picture());
  Point(font);
  EXPECT_TRUE(font.SetTextPos(39, 29));
  EXPECT_FALSE(font.SetTextPos(40, 0));
  EXPECT_FALSE(font.SetTextPos(0, 30));
  EXPECT_EQ(font.destX, 39u);
  EXPECT_EQ(font.destY, 29u);
}

TEST_F(FontObjTest, DrawTextAtStartingLeftOfTheArea) {
  struct Case {
    const char* name;
    const char* text;
    int x;
    int32_t result;
    // (area column, expected pixel in row 0)
    std::pair<int, uint16_t> checks[3];
  } cases[] = {
      {"inside", "123", 3, 2, {{3, Col0(17, 0)}, {14, Col0(18, 0)}, {25, Col0(19, 0)}}},
      {"cut by 5 columns", "123", -5, 2, {{0, Col0(17, 5)}, {6, Col0(18, 0)}, {17, Col0(19, 0)}}},
      {"first glyph whole off", "123", -11, 2, {{0, Col0(18, 0)}, {11, Col0(19, 0)}, {27, 0}}},
      {"cut by 12 columns", "123", -12, 2, {{0, Col0(18, 1)}, {10, Col0(19, 0)}, {26, 0}}},
      {"last glyph cut at the right", "ABCDE", 0, 3, {{33, Col0('D' - 32, 0)}, {38, Col0('D' - 32, 5)}, {39, 0}}},
      {"missing glyph stops it", "1\x01" "3", 0, 1, {{15, Col0(17, 15)}, {16, 0}, {22, 0}}},
      {"missing last glyph", "1\x01", 0, 1, {{15, Col0(17, 15)}, {16, 0}, {22, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DOB_ImageReleaseAll();
    MakeArea(40, 30);
    APGameFontObj font(Font0Picture(), Font1Picture(), Font2Picture());
    Point(font);
    EXPECT_EQ(font.DrawTextAt(c.text, 0, c.x, 0, 0, 0), c.result);
    for (auto [column, expected] : c.checks) EXPECT_EQ(At(column, 0), expected) << "column " << column;
    EXPECT_EQ(font.transparent, 1);
  }
}

TEST_F(FontObjTest, DrawTextAtStartingAboveTheArea) {
  MakeArea(40, 30);
  APGameFontObj font(Font0RowPicture(), Font1Picture(), Font2Picture());
  Point(font);
  EXPECT_EQ(font.DrawTextAt("12", 0, 0, -3, 0, 0), 1);
  EXPECT_EQ(At(0, 0), Row0(17, 3));
  EXPECT_EQ(At(11, 21), Row0(18, 24));
  EXPECT_EQ(At(11, 22), 0);
  // Whole glyph height above the area, beyond the right edge, empty text.
  EXPECT_EQ(font.DrawTextAt("12", 0, 0, -25, 0, 0), 0);
  EXPECT_EQ(font.DrawTextAt("12", 0, 40, 0, 0, 0), 0);
  EXPECT_EQ(font.DrawTextAt("12", 0, 0, 30, 0, 0), 0);
  EXPECT_EQ(font.DrawTextAt("", 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(font.DrawTextAt("12", 0, -22, 0, 0, 0), 0);  // all of it left of the area
}

TEST_F(FontObjTest, UnderlineLiesEightyPercentDownTheGlyphs) {
  MakeArea(60, 40);
  APGameFontObj font(Font0RowPicture(), Font1Picture(), Font2Picture());
  Point(font);
  const uint16_t green = 0x07E0;
  font.DrawTextAt("12", 0, 3, 2, 1, green);
  // Rows 20 and 21 of a 25-pixel font, from x to the end of the last glyph.
  for (int x = 3; x < 3 + 11 + 16; ++x) {
    EXPECT_EQ(At(x, 2 + 20), green) << x;
    EXPECT_EQ(At(x, 2 + 21), green) << x;
  }
  EXPECT_EQ(At(2, 22), 0);
  EXPECT_EQ(At(30, 22), 0);
  EXPECT_EQ(At(3, 2 + 19), Row0(17, 19));
  EXPECT_EQ(At(3, 2 + 22), Row0(17, 22));

  // Starting above the area moves the underline up with the glyphs.
  DOB_ImageFill(area_, 0);
  font.DrawTextAt("12", 0, 0, -4, 1, green);
  EXPECT_EQ(At(0, 16), green);
  EXPECT_EQ(At(0, 17), green);
  EXPECT_EQ(At(0, 18), Row0(17, 22));
  // Cut above the underline row: no underline.
  DOB_ImageFill(area_, 0);
  font.DrawTextAt("12", 0, 0, -22, 1, green);
  EXPECT_EQ(At(0, 0), Row0(17, 22));
  EXPECT_EQ(At(0, 1), Row0(17, 23));
}

TEST_F(FontObjTest, IntToString) {
  struct Case {
    uint32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {12345, "12345"}, {999999999, "999999999"}};
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_STREQ(DOB_IntToString(c.value, buffer), c.text);
    EXPECT_EQ(buffer, DOB_IntToString(c.value, buffer));
  }
}

}  // namespace
}  // namespace fc::test
