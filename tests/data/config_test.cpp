// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The two configuration blocks read back through the INI reader to the
// game's tables, and the masks hold exactly their regions.
#include <map>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"

namespace fc {
namespace {

// One clickable area: its colour, type and action are checked against the mouse table, and its
// rectangle against the pixels of the mask picture.
struct Region {
  uint32_t colour;  // 0xRRGGBB as written in the mouse table
  std::string type, action;
  int left, top, right, bottom;  // inclusive; left < 0: not checked here
};

// One screen of the mouse table. Name, mask and prefix are elements 1 to 3 of its key, and the
// prefix plus a number gives the key of each region, such as Menu_color0.
struct Screen {
  std::string name, mask, prefix;
  int width, height;
  // The order matters: a region's index here is the number at the end of its key in the table.
  std::vector<Region> regions;
};

// The four regions shared by the three Diff screens, which also share one mask picture.
const std::vector<Region> kModes = {
    {0xFF0000, "DOB_EVENT_USER14", "DOB_MOUSESTANDART", 223, 139, 421, 202},
    {0xFFFF00, "DOB_EVENT_USER15", "DOB_MOUSESTANDART", 200, 208, 443, 271},
    {0x00FF00, "DOB_EVENT_USER16", "DOB_MOUSESTANDART", 221, 278, 419, 341},
    {0x0B9948, "DOB_EVENT_USER17", "DOB_MOUSESTANDART", 232, 354, 402, 417},
};
const Region kFeedback = {0xFFFFFF, "DOB_EVENT_SYSTEM", "ORIOLE_SITE_FEEDBACK_SHOW", 523, 410, 631, 463};

// Puts the extra regions between the shared modes and the feedback region, because position
// decides the key. Without extras feedback is number 4, as in Diff_color4; with two extras it
// moves to 6, as in Diff2_color6.
std::vector<Region> ModesWith(std::vector<Region> extra) {
  std::vector<Region> r = kModes;
  r.insert(r.end(), extra.begin(), extra.end());
  r.push_back(kFeedback);
  return r;
}

// A screen's position in this list is the number in its Resp_scr_ key, counted from 0, so a new
// screen has to go where the table has it. The extra regions of Diff2_Scr and Diff3_Scr have left
// set to -1 because their colours are looked for in the small masks instead.
const std::vector<Screen> kScreens = {
    {"Menu_Scr", "rsp_scr\\menu_mask.gif", "Menu_color", 640, 480,
     {{0xFF0000, "DOB_EVENT_USER10", "DOB_MOUSESTANDART", 219, 208, 420, 262},
      {0xFFFF00, "DOB_EVENT_USER11", "DOB_MOUSESTANDART", 213, 269, 432, 319},
      {0x00FF00, "DOB_EVENT_USER12", "DOB_MOUSESTANDART", 256, 327, 393, 378},
      {0x0000FF, "DOB_EVENT_USER13", "DOB_MOUSESTANDART", 273, 394, 373, 440},
      kFeedback}},
    {"OK_Dialog_Scr", "rsp_scr\\ok_dialog_mask.gif", "OK_Dialog_color", 320, 120,
     {{0xF5989D, "DOB_EVENT_KEYDOWN", "DOB_SELECT", 0, 0, 319, 119}}},
    {"YESNO_Dialog_Scr", "rsp_scr\\yesno_dialog_mask.gif", "YESNO_Dialog_color", 304, 141,
     {{0xFFFF00, "DOB_EVENT_USER10", "DOB_MOUSESTANDART", 53, 78, 125, 118},
      {0xFF0000, "DOB_EVENT_USER11", "DOB_MOUSESTANDART", 184, 83, 250, 120}}},
    {"Diff_Scr", "rsp_scr\\menu_diff_mask.gif", "Diff_color", 640, 480, ModesWith({})},
    {"Diff2_Scr", "rsp_scr\\menu_diff_mask.gif", "Diff2_color", 640, 480,
     ModesWith({{0x0000FF, "DOB_EVENT_USER18", "DOB_MOUSESTANDART", -1, 0, 0, 0},
                {0x552A55, "DOB_EVENT_USER19", "DOB_MOUSESTANDART", -1, 0, 0, 0}})},
    {"Diff3_Scr", "rsp_scr\\menu_diff_mask.gif", "Diff3_color", 640, 480,
     ModesWith({{0xB2B2B2, "DOB_EVENT_USER20", "DOB_MOUSESTANDART", -1, 0, 0, 0},
                {0x00AAD4, "DOB_EVENT_USER21", "DOB_MOUSESTANDART", -1, 0, 0, 0}})},
    {"GameOver_Scr", "rsp_scr\\game_over_mask.gif", "GameOver_color", 640, 480,
     {{0x00FFFF, "DOB_EVENT_KEYDOWN", "DOB_SELECT", 158, 107, 480, 276}}},
    {"NextLevel_Scr", "rsp_scr\\end_level_mask.gif", "NextLevel_color", 640, 480,
     {{0xFF0000, "DOB_EVENT_KEYDOWN", "DOB_SELECT", 198, 204, 438, 266}}},
    {"Score_Scr", "rsp_scr\\score_mask.gif", "Score_color", 640, 480,
     {{0x00FFFF, "DOB_EVENT_KEYDOWN", "DOB_SELECT", 272, 414, 390, 466}}},
    {"Help_Scr", "rsp_scr\\help_mask.gif", "Help_color", 640, 480,
     {{0x00FFFF, "DOB_EVENT_KEYDOWN", "DOB_KEYC", 313, 424, 338, 443},
      {0xFFFF00, "DOB_EVENT_KEYDOWN", "DOB_LEFT", 273, 427, 287, 442},
      {0xFF0000, "DOB_EVENT_KEYDOWN", "DOB_RIGHT", 363, 427, 377, 442}}},
    {"TheEnd_Scr", "rsp_scr\\the_end_mask.gif", "TheEnd_color", 640, 480,
     {{0xFF0000, "DOB_EVENT_KEYDOWN", "DOB_SELECT", 225, 209, 411, 270}}},
};

// Keeps the top 5, 6 and 5 bits of the channels, so that a colour from the table can be compared
// with a decoded pixel. For 0x0B9948 the parts are 1, 38 and 9, which pack to 0x0CC9.
uint16_t Rgb565(uint32_t rrggbb) {
  uint32_t r = rrggbb >> 16, g = (rrggbb >> 8) & 0xFF, b = rrggbb & 0xFF;
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

TEST_F(DataBlocksTest, MouseTableListsEveryScreenAndColour) {
  int s = DOB_StreamOpen("rsp_scr\\mouse.ini");
  ASSERT_GT(s, 0);
  for (size_t n = 0; n < kScreens.size(); ++n) {
    const Screen& screen = kScreens[n];
    SCOPED_TRACE(screen.name);
    std::string key = "Resp_scr_" + std::to_string(n);
    EXPECT_EQ(Element(s, key, 1, "[Mouse]"), screen.name);
    EXPECT_EQ(Element(s, key, 2, "[Mouse]"), screen.mask);
    EXPECT_EQ(Element(s, key, 3, "[Mouse]"), screen.prefix);
    for (size_t m = 0; m < screen.regions.size(); ++m) {
      const Region& r = screen.regions[m];
      std::string ckey = screen.prefix + std::to_string(m);
      // Compared as the full 24-bit colour, before any packing, so a difference in the low bits of
      // a channel is noticed too.
      EXPECT_EQ(static_cast<uint32_t>(DOB_ParseHex(Element(s, ckey, 1, "[Mouse]").c_str())), r.colour)
          << ckey;
      EXPECT_EQ(Element(s, ckey, 2, "[Mouse]"), r.type) << ckey;
      EXPECT_EQ(Element(s, ckey, 3, "[Mouse]"), r.action) << ckey;
    }
    // The list of a screen ends right after its last entry.
    EXPECT_EQ(Element(s, screen.prefix + std::to_string(screen.regions.size()), 1, "[Mouse]"), "");
  }
  // The list of screens must end as well: with 11 screens, Resp_scr_11 has to be missing.
  EXPECT_EQ(Element(s, "Resp_scr_" + std::to_string(kScreens.size()), 1, "[Mouse]"), "");
  DOB_StreamClose(s);
}

TEST_F(DataBlocksTest, MasksHoldTheirColoursInTheirRectanglesAndMagentaElsewhere) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    ImageHandle h = DOB_ImageLoad(screen.mask);
    ASSERT_GT(h, 0);
    int w = DOB_ImageGetWidth(h), ht = DOB_ImageGetHeight(h);
    // The size has to match before the pixels are read, since the loops below and the rectangles
    // both rely on it.
    ASSERT_EQ(w, screen.width);
    ASSERT_EQ(ht, screen.height);
    const uint16_t* px = DOB_ImageLock(h);
    int stray = 0;
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < w; ++x) {
        // Magenta, 0xFF00FF packed to RGB565, is expected wherever no rectangle covers the pixel.
        // A region with left below 0 is passed over, so its colour turning up in this mask would
        // count as stray.
        uint16_t want = 0xF81F;
        for (const Region& r : screen.regions)
          if (r.left >= 0 && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            want = Rgb565(r.colour);
        // Wrong pixels are summed and checked once after the loops, since a check per pixel could
        // print up to 307200 failures for one 640 by 480 mask.
        stray += px[y * w + x] != want;
      }
    DOB_ImageUnlock(h);
    EXPECT_EQ(stray, 0);
    DOB_ImageRelease(h);
  }
}

// The colours are those of the extra regions of Diff2_Scr and Diff3_Scr, which the large mask test
// leaves out.
TEST_F(DataBlocksTest, SmallModeMasksSplitEasyAboveHard) {
  struct Case {
    const char* name;
    uint32_t easy, hard;
  } cases[] = {{"rsp_scr\\menu_diff2_mask.gif", 0x0000FF, 0x552A55},
               {"rsp_scr\\menu_diff3_mask.gif", 0xB2B2B2, 0x00AAD4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageHandle h = DOB_ImageLoad(c.name);
    ASSERT_GT(h, 0);
    ASSERT_EQ(DOB_ImageGetWidth(h), 78);
    ASSERT_EQ(DOB_ImageGetHeight(h), 62);
    const uint16_t* px = DOB_ImageLock(h);
    // Counts the colours along two sample rows, row 5 near the top and row 56 near the bottom of
    // the 62.
    std::map<uint16_t, int> top, bottom;
    for (int x = 0; x < 78; ++x) {
      ++top[px[5 * 78 + x]];
      ++bottom[px[56 * 78 + x]];
    }
    DOB_ImageUnlock(h);
    EXPECT_GT(top[Rgb565(c.easy)], 0);
    EXPECT_GT(bottom[Rgb565(c.hard)], 0);
    // Asks with count, which adds no entry. The lookups above may insert a zero for a missing
    // colour, but only for the one expected in that row, so they can't upset these two checks.
    EXPECT_EQ(top.count(Rgb565(c.hard)), 0u);
    EXPECT_EQ(bottom.count(Rgb565(c.easy)), 0u);
    DOB_ImageRelease(h);
  }
}

TEST_F(DataBlocksTest, SoundConfigurationNamesEveryCue) {
  struct Cue {
    const char* name;
    int volume, speed;
    // The level numbers listed after the speed, in the order the file gives them.
    std::vector<int> levels;
  };
  std::vector<Cue> cues;
  // The first ten cues are one per level. Their names stay null here and are built from their
  // position below, as in Level1Fone.
  for (int l = 1; l <= 10; ++l)
    cues.push_back({nullptr, 255, 1024, {l}});
  const std::vector<int> play = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // These follow the ten level cues, so NetFlipping is Sound11 and BirdCry is Sound22. Their order
  // has to match the file.
  std::vector<Cue> effects = {
      {"NetFlipping", 200, 1024, play},
      {"LevelBtrflyCatch", 255, 1024, play},
      {"BtrflyCatch", 255, 1024, play},
      {"ChangeButton", 255, 1024, {0}},
      {"PressButton", 255, 1024, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"BadCatch", 255, 1024, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"ReleaseBtrfly", 255, 2048, {3, 4, 5, 6, 7, 8, 9, 10}},
      {"AddScore", 150, 1536, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"ChangeBookmark", 255, 1024, {0}},
      {"MapPiece", 255, 1024, {11}},
      {"InsertMapPiece", 255, 1024, {0, 11}},
      {"BirdCry", 255, 1024, {6}},
  };
  cues.insert(cues.end(), effects.begin(), effects.end());

  int s = DOB_StreamOpen("Flitcatcher.cfg");
  ASSERT_GT(s, 0);
  for (size_t i = 0; i < cues.size(); ++i) {
    // Sound keys count from 1, unlike the screen keys, which count from 0.
    std::string key = "Sound" + std::to_string(i + 1);
    SCOPED_TRACE(key);
    std::string want = cues[i].name ? cues[i].name : "Level" + std::to_string(i + 1) + "Fone";
    EXPECT_EQ(Element(s, key, 1, "[Sound]"), want);
    std::string file = Element(s, key, 2, "[Sound]");
    // The file a cue names must exist as a data block and hold at least one byte.
    EXPECT_GT(DOB_DataGetSize(file), 0) << file;
    EXPECT_EQ(std::stoi(Element(s, key, 3, "[Sound]")), cues[i].volume);
    EXPECT_EQ(std::stoi(Element(s, key, 4, "[Sound]")), cues[i].speed);
    std::vector<int> levels;
    // The levels start at element 5 and run until the reader finds no more. BirdCry gives 6 at
    // element 5 and nothing at element 6, so its list is just {6}.
    for (int e = 5; !Element(s, key, e, "[Sound]").empty(); ++e)
      levels.push_back(std::stoi(Element(s, key, e, "[Sound]")));
    EXPECT_EQ(levels, cues[i].levels);
  }
  // Ten level cues and twelve effects make 22, so the next key must be missing.
  EXPECT_EQ(Element(s, "Sound23", 1, "[Sound]"), "");
  DOB_StreamClose(s);
}

}  // namespace
}  // namespace fc
