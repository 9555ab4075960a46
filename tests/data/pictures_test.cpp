// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture block opens through the game's own decoder at the size and
// frame layout the game draws it with, and keyed sprites have clean edges.
#include <cstdio>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"

namespace fc {
namespace {

// The width is that of the whole strip, with the frames side by side. A width and height of -1
// mean the exact size isn't checked.
struct Picture {
  std::string name;
  int width, height, frames;
};

std::vector<Picture> AllPictures() {
  // A strip need not divide evenly: boxbutterfly is 1520 wide with 31 frames, which gives 49
  // columns each and one left over.
  std::vector<Picture> p = {
      {"data/start_screen.jpg", 640, 480, 1}, {"data/map.jpg", 640, 480, 1},
      {"data/hiscore_screen.jpg", 640, 480, 1}, {"help_bgnd.jpg", 640, 480, 1},
      {"data/help/start_backgnd.jpg", 576, 432, 1}, {"data/toolbar.jpg", 640, 94, 1},
      {"data/box.jpg", 56, 55, 1}, {"data/boxbutterfly.tga", 1520, 49, 31},
      {"data/walkboy1.tga", 1730, 161, 10}, {"data/jumpboy.tga", 1230, 250, 6},
      {"data/netflipboy1.tga", 1110, 230, 6}, {"data/netflipboy2.tga", 1110, 230, 6},
      {"data/staysitboy1.tga", 370, 161, 2}, {"data/button_next.tga", 506, 73, 2},
      {"DAILOGS\\LEAVEGAME\\YES.GIF", 304, 141, 1}, {"DAILOGS\\LEAVEGAME\\NO.GIF", 304, 141, 1},
      {"data/msg_loading.tga", 238, 89, 1}, {"data/msg_pause.tga", 260, 106, 1},
      {"data/msg_done.tga", 486, 146, 1}, {"data/msg_gameover.tga", 332, 181, 1},
      {"data/msg_continued.tga", 192, 66, 1}, {"data/clock.tga", 38, 58, 1},
      {"data/cloud.tga", 84, 44, 1}, {"data/scoremoney.tga", 38, 38, 1},
      {"data/coin.tga", 160, 40, 4}, {"data/btrfly_mark.tga", 48, 24, 2},
      {"data/bush1.tga", 270, 100, 1}, {"data/grass1.tga", 1280, 75, 1},
      {"data/cactus6.tga", 160, 507, 1}, {"data/bush7_1.tga", 228, 108, 1},
      {"data/bush7_2.tga", 198, 116, 1}, {"data/font1.tga", 1616, 25, 95},
      {"data/font_little.tga", 1140, 18, 95}, {"data/font_bar.tga", 1800, 47, 40},
  };
  // Each level has a background and a message picture; only the background has a fixed size here.
  for (int i = 1; i <= 10; ++i) {
    p.push_back({"data/backgnd" + std::to_string(i) + ".jpg", 1280, 610, 1});
    p.push_back({"data/msg_level" + std::to_string(i) + ".tga", -1, -1, 1});
  }
  for (int i = 1; i <= 30; ++i) p.push_back({"data/butterfly" + std::to_string(i) + ".tga", 392, 73, 8});
  for (const char* b : {"start", "scores", "rules", "exit", "arcade", "alphabet", "numeric", "super"})
    p.push_back({std::string("data/button_") + b + ".tga", -1, -1, 3});
  p.push_back({"data/submenu.tga", -1, -1, 2});
  p.push_back({"button_ok.gif", -1, -1, 2});
  return p;
}

// Fully opaque pixel that a careless edge blend toward the key would leave:
// strongly red and blue with little green.
bool MagentaTinted(uint16_t px) {
  // Shifts each channel back up to 8 bits without filling the low bits, so full red and blue come
  // out as 248 and full green as 252.
  int r = (px >> 11) << 3, g = ((px >> 5) & 63) << 2, b = (px & 31) << 3;
  // The key colour 0xF81F passes this test as well, with 248, 0 and 248, so a caller has to sort
  // out key pixels first.
  return r >= 160 && b >= 160 && g <= 96;
}

TEST_F(DataBlocksTest, PicturesHaveTheirSizesAndFrames) {
  for (const Picture& p : AllPictures()) {
    SCOPED_TRACE(p.name);
    ImageHandle h = DOB_ImageLoad(p.name);
    ASSERT_GT(h, 0);
    int w = DOB_ImageGetWidth(h), ht = DOB_ImageGetHeight(h);
    if (p.width > 0) {
      EXPECT_EQ(w, p.width);
      EXPECT_EQ(ht, p.height);
    }
    // Every picture must be an even number of pixels wide, including those whose exact size isn't
    // given.
    EXPECT_EQ(w % 2, 0);
    EXPECT_GT(w / p.frames, 0);
    // The file type decides whether a colour key is expected: tga and gif pictures have one, jpg
    // pictures don't.
    bool keyed = HasExtension(p.name, "tga") || HasExtension(p.name, "gif");
    EXPECT_EQ(DOB_ImageHasColorKey(h), keyed ? 1 : 0);
    DOB_ImageRelease(h);
  }
}

TEST_F(DataBlocksTest, KeyedSpritesHaveNoPinkFringe) {
  for (const Picture& p : AllPictures()) {
    // The jpg pictures carry no key, and the gif ones are left out of the fringe check.
    if (!HasExtension(p.name, "tga")) continue;
    SCOPED_TRACE(p.name);
    ImageHandle h = DOB_ImageLoad(p.name);
    ASSERT_GT(h, 0);
    int w = DOB_ImageGetWidth(h), ht = DOB_ImageGetHeight(h);
    const uint16_t* px = DOB_ImageLock(h);
    int tinted = 0, keyPixels = 0;
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < w; ++x) {
        uint16_t v = px[y * w + x];
        // Key pixels are counted and skipped before the tint test, which would otherwise take each
        // of them for fringe.
        if (v == 0xF81F) {
          ++keyPixels;
          continue;
        }
        // Only pixels touching the key above, below, left or right are judged, so pink inside a
        // sprite is allowed. The bounds are tested first, because at x = 0 the left neighbour
        // would be the last pixel of the row above, or lie before the buffer in row 0.
        bool nextToKey = (x > 0 && px[y * w + x - 1] == 0xF81F) ||
                         (x + 1 < w && px[y * w + x + 1] == 0xF81F) ||
                         (y > 0 && px[(y - 1) * w + x] == 0xF81F) ||
                         (y + 1 < ht && px[(y + 1) * w + x] == 0xF81F);
        if (nextToKey && MagentaTinted(v)) ++tinted;
      }
    DOB_ImageUnlock(h);
    EXPECT_EQ(tinted, 0);
    // Sprites (not the fonts keyed on white) are cut out of the key.
    bool whiteKeyed = p.name == "data/font1.tga" || p.name == "data/font_little.tga";
    // The grass strip is let off too, so it may have no key pixel at all; its edges are still
    // checked above.
    if (!whiteKeyed && p.name != "data/grass1.tga") {
      EXPECT_GT(keyPixels, 0);
    }
    DOB_ImageRelease(h);
  }
}

TEST_F(DataBlocksTest, WhiteKeyedFontsUsePureWhiteOnlyAsBackground) {
  struct Case {
    const char* name;
    int frames;
  } fonts[] = {{"data/font1.tga", 95}, {"data/font_little.tga", 95}};
  for (const Case& f : fonts) {
    SCOPED_TRACE(f.name);
    ImageHandle h = DOB_ImageLoad(f.name);
    ASSERT_GT(h, 0);
    // Whole-number division: 1616 / 95 gives glyphs 17 wide and leaves the last column outside
    // every glyph, while 1140 / 95 gives exactly 12.
    int w = DOB_ImageGetWidth(h), ht = DOB_ImageGetHeight(h), fw = w / f.frames;
    const uint16_t* px = DOB_ImageLock(h);
    // The blank (first glyph) is an opaque field: it clears what it covers.
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < fw; ++x) ASSERT_NE(px[y * w + x], 0xFFFF) << x << "," << y;
    // Every other glyph lets the background show around its ink.
    for (int g = 1; g < f.frames; ++g) {
      // Counted afresh for each glyph, so one with plenty of background can't hide another that
      // has none.
      int white = 0;
      for (int y = 0; y < ht; ++y)
        for (int x = g * fw; x < (g + 1) * fw; ++x) white += px[y * w + x] == 0xFFFF;
      EXPECT_GT(white, 0) << "glyph " << g;
    }
    DOB_ImageUnlock(h);
    DOB_ImageRelease(h);
  }
}

}  // namespace
}  // namespace fc
