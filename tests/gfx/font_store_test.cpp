// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/font_store.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gfx/image_store.h"
#include "gfx_fixture.h"
#include "platform/font_face.h"

namespace fc::test {
namespace {

using FontStoreTest = GfxTest;

TEST_F(FontStoreTest, DefinitionsAreFoundByNameInAnyCase) {
  struct Case {
    const char* name;
    bool made;
    int height;  // the definition's cell height
  } cases[] = {
      {"data/score.bft", true, 22},
      {"DATA/TIMES2.BFT", true, 80},
      {"SCORES.FNT", true, 26},
      {"scores.fnt ", false, 0},
      {"data\\score.bft", false, 0},
      {"", false, 0},
      {"help.fnt", false, 0},
  };
  // Handles count up from 1 and a refused name uses none up, so the three good names get 1, 2 and
  // 3. This needs a store that is empty when the test starts.
  FontHandle next = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontHandle font = DOB_FontCreate(c.name, "alias");
    if (!c.made) {
      EXPECT_EQ(font, -1);
      continue;
    }
    EXPECT_EQ(font, next++);
    EXPECT_EQ(DOB_FontGetHeight(font), c.height);
  }
  EXPECT_EQ(DOB_FontCreate(nullptr, "alias"), -1);
}

TEST_F(FontStoreTest, FamiliesMapToTheirLookAlikes) {
  struct Case {
    const char* family;
    int height, weight;
    const char* face;
  } cases[] = {
      {"Arial Narrow", 22, 800, "Liberation Sans Narrow"},
      {"Times New Roman", 80, 800, "Liberation Serif"},
      {"Comic Sans MS", 26, 400, "Comic Neue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    std::string error;
    // The height asked for must come back exactly in the metrics, whichever face stands in for the
    // family.
    auto face = FontFace::Open({c.family, c.height, c.weight, false}, &error);
    ASSERT_NE(face, nullptr) << error;
    EXPECT_EQ(face->FamilyName(), c.face);
    EXPECT_EQ(face->Metrics().height, c.height);
    EXPECT_GT(face->TextWidth("BOLO"), 0);
  }
}

TEST_F(FontStoreTest, AMissingFamilyIsAClearFailure) {
  std::string error;
  EXPECT_EQ(FontFace::Open({"Flitcatch No Such Family", 20, 400, false}, &error), nullptr);
  EXPECT_NE(error.find("Flitcatch No Such Family"), std::string::npos) << error;
  // A height of zero is refused even for a family that can be found.
  EXPECT_EQ(FontFace::Open({"Arial Narrow", 0, 400, false}, &error), nullptr);
  // The system face takes whatever fontconfig offers.
  EXPECT_NE(SystemFontFace(), nullptr);
}

TEST_F(FontStoreTest, SelectingFonts) {
  FontHandle font = DOB_FontCreate("scores.fnt", "");
  ASSERT_GT(font, 0);
  EXPECT_EQ(DOB_FontGetCurrent(), 0);
  EXPECT_EQ(DOB_FontSelect(font), 1);
  EXPECT_EQ(DOB_FontGetCurrent(), font);
  // A failed selection still changes the state: the font selected before it does not stay current.
  EXPECT_EQ(DOB_FontSelect(font + 40), -1);  // invalid: back to the system font
  EXPECT_EQ(DOB_FontGetCurrent(), 0);
  EXPECT_EQ(DOB_FontSelect(font), 1);
  EXPECT_EQ(DOB_FontSelect(0), 1);
  EXPECT_EQ(DOB_FontGetCurrent(), 0);

  // Releasing the current font falls back to the system font; the handle
  // comes back first.
  DOB_FontSelect(font);
  EXPECT_EQ(DOB_FontRelease(font), 1);
  EXPECT_EQ(DOB_FontGetCurrent(), 0);
  // A second release of the same handle reports 0, and the freed number goes to the next font
  // created.
  EXPECT_EQ(DOB_FontRelease(font), 0);
  EXPECT_EQ(DOB_FontCreate("scores.fnt", ""), font);
}

TEST_F(FontStoreTest, MeasuringWithAndWithoutAFont) {
  FontHandle font = DOB_FontCreate("scores.fnt", "");
  DobTextMetrics metrics;
  ASSERT_EQ(DOB_FontGetMetrics(font, &metrics), 1);
  EXPECT_EQ(metrics.height, 26);
  // The cell height is split fully between ascent and descent, with nothing left over.
  EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
  EXPECT_GT(metrics.averageCharWidth, 0);
  EXPECT_GE(metrics.maxCharWidth, metrics.averageCharWidth);

  const int one = DOB_FontGetWidth(font, "0");
  EXPECT_GT(one, 0);
  EXPECT_GT(DOB_FontGetWidth(font, "00000"), 4 * one);
  EXPECT_EQ(DOB_FontGetWidth(font, ""), 0);
  // Null text is an error, -1, while empty text is a valid width of 0.
  EXPECT_EQ(DOB_FontGetWidth(font, nullptr), -1);
  // A handle naming no font is measured with the system font.
  EXPECT_GT(DOB_FontGetWidth(77, "00000"), 0);
  EXPECT_GT(DOB_FontGetHeight(77), 0);
  EXPECT_EQ(DOB_FontGetMetrics(font, nullptr), 0);
}

TEST_F(FontStoreTest, DotLeadersFillUpToTheWidth) {
  // The filler measures with the current font, so the checks below must use that same handle.
  ASSERT_EQ(DOB_FontSelect(DOB_FontCreate("scores.fnt", "")), 1);
  const FontHandle font = DOB_FontGetCurrent();
  struct Case {
    std::string text;
    int width;
  } cases[] = {{"BOLO", 346}, {"", 346}, {"WORBIN", 120}, {"_", 346}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string padded = c.text;
    fill_free_string(padded, c.width);
    ASSERT_EQ(padded.compare(0, c.text.size(), c.text), 0);
    const std::string leaders = padded.substr(c.text.size());
    ASSERT_EQ(leaders.size() % 2, 0u);
    for (size_t i = 0; i < leaders.size(); i += 2) EXPECT_EQ(leaders.substr(i, 2), " .");
    EXPECT_LT(DOB_FontGetWidth(font, padded.c_str()), c.width);
    // The padding is as long as it can be: one more pair would reach the width. If a pair took 8
    // and the text 60, a width of 120 would get 7 pairs, ending at 116.
    EXPECT_GE(DOB_FontGetWidth(font, (padded + " .").c_str()), c.width);
  }
  // Already at least that wide: unchanged.
  std::string wide(40, 'W');
  fill_free_string(wide, 346);
  EXPECT_EQ(wide, std::string(40, 'W'));

  std::vector<std::string> names = {"BOLO", "PIMKA"};
  fill_free_string_list(names, 346);
  for (const std::string& name : names) {
    // More than six characters proves padding on both names: "BOLO" needs two pairs to pass six,
    // "PIMKA" one.
    EXPECT_GT(name.size(), 6u);
    EXPECT_LT(DOB_FontGetWidth(font, name.c_str()), 346);
  }
}

TEST_F(FontStoreTest, FailedMeasuringEndsTheGameWithItsText) {
  // With the engine marked as not running, measuring returns -1, which the filler raises as a
  // FatalError. The flag is set back at the end because it outlives this test.
  SetEngineRunning(false);
  std::string text = "BOLO";
  try {
    fill_free_string(text, 346);
    ADD_FAILURE() << "no error raised";
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "DOB_FontGetWidth return -1 in fill_free_string function");
  }
  SetEngineRunning(true);
}

TEST_F(FontStoreTest, TextOutBlendsOntoTheImageWithATransparentBackground) {
  ImageHandle image = MakeImage(200, 40, [](int, int) { return uint16_t(0x1234); });
  DOB_FontSelect(DOB_FontCreate("scores.fnt", ""));
  // The lowest byte of a COLORREF is red, so this is blue 200, green 20 and no red.
  const COLORREF blue = 0xC81400;  // the hi-score text colour
  ASSERT_EQ(DOB_ImageTextOut(image, "MOPSE", 10, 4, blue), 1);
  const int width = DOB_FontGetWidth(DOB_FontGetCurrent(), "MOPSE");
  std::set<uint16_t> seen;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint16_t v = Pixel565(image, x, y);
      // The cell starts at the given position, x 10 and y 4, and is 26 rows high, so it covers
      // rows 4 to 29. Pixels outside it must keep the fill value.
      const bool inCell = x >= 10 && x < 10 + width && y >= 4 && y < 4 + 26;
      if (!inCell) ASSERT_EQ(v, 0x1234) << x << "," << y;
      else seen.insert(v);
    }
  EXPECT_TRUE(seen.count(ColorToRgb565(blue)));  // full coverage inside the strokes
  EXPECT_TRUE(seen.count(0x1234));                // background between them
  EXPECT_GT(seen.size(), 3u);                     // and blended edges
  EXPECT_EQ(DOB_ImageTextOut(image + 1, "X", 0, 0, blue), 0);
  // Text partly outside the image is cut, not refused.
  EXPECT_EQ(DOB_ImageTextOut(image, "MOPSE", 190, 30, blue), 1);
}

TEST_F(FontStoreTest, ShutdownEmptiesTheStore) {
  FontHandle font = DOB_FontCreate("scores.fnt", "");
  DOB_FontSelect(font);
  DOB_FontReleaseAll();
  EXPECT_EQ(DOB_FontGetCurrent(), 0);
  EXPECT_EQ(DOB_FontSelect(font), -1);
  // Numbering starts again at 1 once the store has been emptied.
  EXPECT_EQ(DOB_FontCreate("data/score.bft", ""), 1);
}

}  // namespace
}  // namespace fc::test
