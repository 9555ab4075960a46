// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The hi-score screen on the virtual clock, driven by posted event words as
// the window posts them (raw key-downs while the keyboard is in text mode):
// name entry and its ways out, viewing, the saved table afterwards, the text
// mode messages, the response screens it activates, the blinking cursor, the
// jittering and pressed OK button, and the drawn table, every row to the pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/frame_size.h"
#include "gfx/colors.h"
#include "gfx/image_decoders.h"
#include "gfx/pixel_blend.h"
#include "scores/hiscore_screen.h"
#include "scores/name_entry.h"
#include "tests/scores/scores_env.h"

namespace fc {
namespace {

constexpr DobEvent Raw(uint32_t key) { return DOB_EVENT_KEYDOWN | key; }
constexpr DobEvent kEnter = Raw(rawkey::kEnter);
constexpr DobEvent kEscape = Raw(rawkey::kEscape);
constexpr DobEvent kBackspace = Raw(rawkey::kBackspace);

std::vector<DobEvent> Typing(const std::string& keys) {
  std::vector<DobEvent> words;
  for (char c : keys) words.push_back(Raw(static_cast<unsigned char>(c)));
  return words;
}

uint16_t ScreenPixel(int x, int y) { return DOB_ImageLock(DOB_ImageRegisterBackBuffer())[y * kFrameWidth + x]; }

std::vector<DobEvent> operator+(std::vector<DobEvent> a, const std::vector<DobEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class HiScoreScreenTest : public test::ScoresTest {
 protected:
  void SetUp() override {
    ScoresTest::SetUp();
    screens_.activeName = [this] { return active_; };
    screens_.activate = [this](const std::string& name) {
      activated_.push_back(name);
      active_ = name;
    };
  }

  int Run(std::optional<int32_t> score, const std::vector<DobEvent>& words) {
    for (DobEvent w : words) DOB_PostEventWord(w);
    return HiScoreScreen(score, screens_);
  }

  static PlayerList Saved() {
    PlayerList list;
    LoadPlayers(list);
    return list;
  }

  // Text mode messages in the order posted: '+' on, '-' off.
  static std::string TextModes() {
    std::string modes;
    for (WindowMessage m : TakeWindowMessages()) {
      if (m == WindowMessage::TextModeOn) modes += '+';
      if (m == WindowMessage::TextModeOff) modes += '-';
    }
    return modes;
  }

  // The layout the screen works with, measured in its own font.
  static HiScoreLayout Layout() {
    const FontHandle font = DOB_FontCreate("scores.fnt", "");
    EXPECT_GT(font, 0) << "the Comic Sans MS look-alike is installed by scripts/deps.sh";
    HiScoreLayout layout = MeasureHiScoreLayout(font);
    DOB_FontRelease(font);
    return layout;
  }

  ResponseScreenSwitch screens_;
  std::string active_ = "Menu_Scr";
  std::vector<std::string> activated_;
};

// Sample points of a button frame: pixels that are not the key colour.
struct ButtonFrame {
  std::vector<std::pair<int, int>> points;
  std::vector<uint16_t> colours;
};

ButtonFrame SampleButton(int frame) {
  ButtonFrame f;
  const ImageHandle button = DOB_ImageLoad(kHiScoreButton);
  EXPECT_GT(button, 0);
  const int width = DOB_ImageGetWidth(button) / 2, height = DOB_ImageGetHeight(button);
  const int pitch = DOB_ImageGetWidth(button);
  const uint16_t* p = DOB_ImageLock(button) + frame * width;
  // Pixels on an edge of the picture's drawing, so that the frame moved by
  // a pixel does not match them.
  for (int y = 0; y + 1 < height; ++y) {
    for (int x = 0; x + 1 < width; ++x) {
      const uint16_t c = p[y * pitch + x];
      if (c == 0xF81F || (c == p[y * pitch + x + 1] && c == p[(y + 1) * pitch + x])) continue;
      f.points.push_back({x, y});
      f.colours.push_back(c);
    }
  }
  DOB_ImageRelease(button);
  return f;
}

// The table's picture with the rows' shading applied at (x, y).
class Background {
 public:
  Background() : image_(DOB_ImageLoad(kHiScoreBackground)) { EXPECT_GT(image_, 0); }
  ~Background() { DOB_ImageRelease(image_); }
  uint16_t Plain(int x, int y) const { return DOB_ImageLock(image_)[y * kFrameWidth + x]; }
  uint16_t Shaded(int x, int y) const {
    uint16_t pair[2] = {Plain(x & ~1, y), Plain(x | 1, y)};
    BlendRect(pair, 0, 0, 2, 1, 2, kHiScoreShadeAlpha, 0);
    return pair[x & 1];
  }

 private:
  ImageHandle image_;
};

bool ButtonAt(const ButtonFrame& f, int x, int y) {
  for (size_t i = 0; i < f.points.size(); ++i) {
    if (ScreenPixel(x + f.points[i].first, y + f.points[i].second) != f.colours[i]) return false;
  }
  return !f.points.empty();
}

TEST_F(HiScoreScreenTest, NameEntryAndItsWaysOut) {
  struct Case {
    const char* what;
    std::vector<DobEvent> words;
    const char* name;               // stored in place 2 (index 1)
    std::vector<DobEvent> left;     // words still waiting afterwards
    bool pressedButton;
  };
  const Case cases[] = {
      {"letters and Enter, then OK", Typing("ANN") + std::vector{kEnter, kSelectPressed}, "ANN", {}, true},
      {"a name with blanks", Typing("AN N") + std::vector{kEnter, kSelectPressed}, "AN N", {}, true},
      {"a thirteenth letter is ignored", Typing("ABCDEFGHIJKLM") + std::vector{kEnter, kSelectPressed},
       "ABCDEFGHIJKL", {}, true},
      {"Backspace on an empty name, digits and arrows are ignored",
       std::vector{kBackspace, Raw('1'), DOB_EVENT_KEYDOWN | DOB_LEFT} + Typing("B9") +
           std::vector{kEnter, kSelectPressed},
       "B", {}, true},
      {"Backspace", Typing("BOX") + std::vector{kBackspace, kBackspace} + Typing("B") +
                        std::vector{kEnter, kSelectPressed},
       "BB", {}, true},
      {"an empty name", {kEnter, kSelectPressed}, "", {}, true},
      {"Escape finishes like Enter", Typing("ESC") + std::vector{kEscape, kSelectPressed}, "ESC", {}, true},
      {"the OK button also closes on the back key", Typing("ESC") + std::vector{kEscape, kBackPressed}, "ESC", {},
       true},
      {"the back key finishes without the OK button", Typing("BO") + std::vector{kBackPressed, kSelectPressed}, "BO",
       {kSelectPressed}, false},
      {"a quit while typing keeps the name so far and is left for the frame loop",
       Typing("QU") + std::vector{kQuitEvent, kSelectPressed}, "QU", {kSelectPressed, kQuitEvent}, false},
      {"a quit at the OK button", Typing("OK") + std::vector{kEnter, kQuitEvent}, "OK", {kQuitEvent}, true},
  };
  const ButtonFrame pressed = SampleButton(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(StoreFile());
    TakeWindowMessages();
    activated_.clear();
    active_ = "Menu_Scr";
    ASSERT_EQ(Run(25, c.words), 0);

    PlayerList expected = DefaultPlayers();
    expected.insert(expected.begin() + 1, PlayerRecord{c.name, 25});
    expected.pop_back();
    EXPECT_EQ(Saved(), expected) << "25 goes to place 2 and JUSTO leaves";
    EXPECT_EQ(Remaining(), c.left);
    EXPECT_EQ(TextModes(), "+-") << "text mode exactly while the name is typed";
    ASSERT_FALSE(activated_.empty());
    EXPECT_EQ(activated_.front(), kHiScoreMask);
    EXPECT_EQ(activated_.back(), "Menu_Scr") << "the mouse goes back to the screen active before";
    EXPECT_EQ(ButtonAt(pressed, kOkButtonX + 1, kOkButtonY + 1), c.pressedButton);
  }
}

TEST_F(HiScoreScreenTest, ViewingShowsTheTableAndSavesItUnchanged) {
  struct Case {
    const char* what;
    std::optional<int32_t> score;
    DobEvent closing;
  };
  const Case cases[] = {
      {"from the menu", std::nullopt, kSelectPressed},
      {"from the menu, closed with the back key", std::nullopt, kBackPressed},
      {"a score equal to the last entry", 10, kSelectPressed},
      {"a score of 0", 0, kSelectPressed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(StoreFile());
    TakeWindowMessages();
    activated_.clear();
    ASSERT_EQ(Run(c.score, {c.closing}), 0);
    EXPECT_TRUE(std::filesystem::exists(StoreFile())) << "the first screen creates the stored table";
    EXPECT_EQ(Saved(), DefaultPlayers());
    EXPECT_EQ(TextModes(), "");
    EXPECT_TRUE(Remaining().empty());
    EXPECT_EQ(activated_.back(), "Menu_Scr");
  }
  // A table whose scores are all negative: viewing still never asks for a name.
  PlayerList low = DefaultPlayers();
  for (PlayerRecord& p : low) p.score -= 100;
  ASSERT_TRUE(SavePlayers(low));
  TakeWindowMessages();
  ASSERT_EQ(Run(std::nullopt, {kSelectPressed}), 0);
  EXPECT_EQ(TextModes(), "");
  EXPECT_EQ(Saved(), low);
}

TEST_F(HiScoreScreenTest, TheFontAndTheMouseAreGivenBack) {
  const FontHandle mine = DOB_FontCreate("data/score.bft", "panel");
  ASSERT_GT(mine, 0);
  DOB_FontSelect(mine);
  ASSERT_EQ(Run(std::nullopt, {kSelectPressed}), 0);
  EXPECT_EQ(DOB_FontGetCurrent(), mine);
  // Only our own font is left in the store: the screen's was removed.
  EXPECT_EQ(DOB_FontRelease(mine), 1);
  EXPECT_EQ(DOB_FontRelease(mine + 1), 0);
  EXPECT_EQ(active_, "Menu_Scr");
}

// With no key pressed the cursor blinks about every half second; a letter
// shows at once; the OK button then jitters over its nine places.
TEST_F(HiScoreScreenTest, TheCursorBlinksAndTheButtonJitters) {
  const HiScoreLayout layout = Layout();
  const int rowTop = layout.RowTop(1);
  const ButtonFrame raised = SampleButton(0);
  const Background background;
  // The cursor "_" sits at the start of the name in row 2.
  auto cursorInk = [&] {
    int ink = 0;
    for (int y = rowTop + 2; y < rowTop + layout.lineHeight; ++y)
      for (int x = layout.nameX; x < layout.nameX + 10; ++x) ink += ScreenPixel(x, y) != background.Shaded(x, y);
    return ink;
  };
  const uint32_t start = clock_.NowMs();
  std::vector<uint32_t> toggles;
  int lastInk = -1;
  bool typed = false, closed = false;
  std::set<std::pair<int, int>> offsets;
  int unplaced = 0;
  clock_.watcher = [&](uint32_t now) {
    const uint32_t t = now - start;
    if (t < 3000) {
      const int ink = cursorInk();
      if (lastInk >= 0 && (ink > 0) != (lastInk > 0)) toggles.push_back(t);
      lastInk = ink;
    } else if (!typed) {
      typed = true;
      DOB_PostEventWord(Raw('W'));
      DOB_PostEventWord(kEnter);
    } else if (t >= 4000 && t < 15000 && PendingEventCount() == 0) {
      bool found = false;
      for (int dy = -1; dy <= 3; ++dy)
        for (int dx = -1; dx <= 3; ++dx)
          if (ButtonAt(raised, kOkButtonX + dx, kOkButtonY + dy)) {
            offsets.insert({dx, dy});
            found = true;
          }
      unplaced += !found;
    } else if (t >= 15000 && !closed) {
      closed = true;
      DOB_PostEventWord(kSelectPressed);
    }
  };
  ASSERT_EQ(HiScoreScreen(25, screens_), 0);
  clock_.watcher = nullptr;

  // Five polls of a frame wait and 50 ms each: about 285 ms per phase.
  ASSERT_GE(toggles.size(), 8u);
  ASSERT_LE(toggles.size(), 12u);
  for (size_t i = 1; i < toggles.size(); ++i) {
    EXPECT_GE(toggles[i] - toggles[i - 1], 250u);
    EXPECT_LE(toggles[i] - toggles[i - 1], 350u);
  }
  EXPECT_EQ(Saved()[1], (PlayerRecord{"W", 25}));
  std::set<std::pair<int, int>> all;
  for (int dy = 0; dy <= 2; ++dy)
    for (int dx = 0; dx <= 2; ++dx) all.insert({dx, dy});
  EXPECT_EQ(offsets, all) << "the button jitters 0 to 2 pixels right and down, nowhere else";
  EXPECT_EQ(unplaced, 0);
}

// Every row to the pixel: the table drawn again here from the layout's own
// numbers (row i's text at y 110 + i x h, the place at x 87, the name with
// its leaders at 87 + the width of "10. ", the score at 488, the shading from
// (82, top + 2)) must match the screen everywhere above the OK button, also
// where a name was just typed into its row.
TEST_F(HiScoreScreenTest, EveryRowIsDrawnWhereTheLayoutSaysToThePixel) {
  struct Case {
    const char* what;
    std::optional<int32_t> score;
    std::vector<DobEvent> words;
  };
  const Case cases[] = {
      {"the table viewed", std::nullopt, {kSelectPressed}},
      {"a name typed into row 2", 25, Typing("WIM") + std::vector<DobEvent>{kEnter, kSelectPressed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerList table = DefaultPlayers();
    table[0] = {"ABCDEFGHIJKL", 12345};
    table[9] = {"", 7};
    ASSERT_TRUE(SavePlayers(table));
    ASSERT_EQ(Run(c.score, c.words), 0);
    table = Saved();

    const ImageHandle expected = DOB_ImageLoad(kHiScoreBackground);
    ASSERT_GT(expected, 0);
    const FontHandle font = DOB_FontCreate("scores.fnt", "");
    ASSERT_GT(font, 0);
    const FontHandle previous = DOB_FontGetCurrent();
    DOB_FontSelect(font);
    const int h = DOB_FontGetHeight(font);
    const int nameX = 87 + DOB_FontGetWidth(font, "10. ");
    const int shadeWidth = (DOB_FontGetWidth(font, "00000") + 411) & ~1;
    for (int i = 0; i < 10; ++i) {
      const int top = 110 + i * h;
      BlendRect(DOB_ImageLock(expected), 82, top + 2, shadeWidth, h - 2, kFrameWidth, kHiScoreShadeAlpha, 0);
      std::string name = table[size_t(i)].name;
      fill_free_string(name, 346);
      char score[8];
      std::snprintf(score, sizeof score, "%05d", int(table[size_t(i)].score));
      DOB_ImageTextOut(expected, (std::to_string(i + 1) + ".").c_str(), 87, top, kHiScoreTextColour);
      DOB_ImageTextOut(expected, name.c_str(), nameX, top, kHiScoreTextColour);
      DOB_ImageTextOut(expected, score, 488, top, kHiScoreTextColour);
    }
    DOB_FontSelect(previous);
    DOB_FontRelease(font);
    ASSERT_LT(110 + 10 * h, kOkButtonY);

    size_t wrong = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < kOkButtonY; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        if (ScreenPixel(x, y) == DOB_ImageLock(expected)[y * kFrameWidth + x]) continue;
        if (wrong++ == 0) firstX = x, firstY = y;
      }
    }
    EXPECT_EQ(wrong, 0u) << "first at (" << firstX << ", " << firstY << ")";
    DOB_ImageRelease(expected);
  }
}

// A known table, and a few of its pixels: the shading of the rows blended
// toward black with alpha 10, and where the place numbers, names with their
// dot leaders and the five-digit scores are written.
TEST_F(HiScoreScreenTest, TheTableIsDrawnWhereTheLayoutSays) {
  PlayerList table = DefaultPlayers();
  table[0] = {"W", 30};
  ASSERT_TRUE(SavePlayers(table));
  const HiScoreLayout layout = Layout();
  ASSERT_GT(layout.lineHeight, 20);
  ASSERT_EQ(Run(std::nullopt, {kSelectPressed}), 0);

  const Background background;
  auto shaded = [&](int x, int y) { return background.Shaded(x, y); };
  auto plain = [&](int x, int y) { return background.Plain(x, y); };
  // Shading: columns 82 .. 82 + shadeWidth - 1, rows top + 2 .. top + h - 1.
  EXPECT_EQ(layout.shadeWidth % 2, 0);
  for (int row : {0, 4, 9}) {
    SCOPED_TRACE(row);
    const int top = layout.RowTop(row);
    const int right = HiScoreLayout::kShadeX + layout.shadeWidth;
    for (int y : {top + 2, top + layout.lineHeight / 2, top + layout.lineHeight - 1}) {
      EXPECT_EQ(ScreenPixel(81, y), plain(81, y));
      EXPECT_EQ(ScreenPixel(82, y), shaded(82, y));
      EXPECT_EQ(ScreenPixel(84, y), shaded(84, y));
      EXPECT_EQ(ScreenPixel(right - 1, y), shaded(right - 1, y));
      EXPECT_EQ(ScreenPixel(right, y), plain(right, y));
    }
    EXPECT_EQ(ScreenPixel(84, top + 1), plain(84, top + 1)) << "a gap of two rows between shaded rows";
    int visible = 0;
    for (int x = 82; x < right; ++x) visible += plain(x, top + 2) != shaded(x, top + 2);
    EXPECT_GT(visible, 100) << "the picture must show the shading";
  }
  // Text: the columns of row 0 where anything was written over the shading.
  const int top = layout.RowTop(0);
  std::vector<bool> ink(kFrameWidth, false);
  for (int y = top; y < top + layout.lineHeight; ++y) {
    for (int x = 82; x < 82 + layout.shadeWidth; ++x) {
      if (y >= top + 2 && ScreenPixel(x, y) != shaded(x, y)) ink[x] = true;
    }
  }
  auto anyInk = [&](int from, int to) { return std::find(ink.begin() + from, ink.begin() + to, true) != ink.begin() + to; };
  EXPECT_FALSE(anyInk(82, HiScoreLayout::kPlaceX)) << "nothing left of the place numbers";
  EXPECT_TRUE(anyInk(HiScoreLayout::kPlaceX, HiScoreLayout::kPlaceX + 12)) << "\"1.\"";
  EXPECT_TRUE(anyInk(layout.nameX, layout.nameX + 20)) << "the name W";
  EXPECT_TRUE(anyInk(layout.nameX + HiScoreLayout::kNameWidth - 25, layout.nameX + HiScoreLayout::kNameWidth))
      << "the dot leaders run on to the name width";
  EXPECT_FALSE(anyInk(layout.nameX + HiScoreLayout::kNameWidth, HiScoreLayout::kScoreX))
      << "and stop before it";
  EXPECT_TRUE(anyInk(HiScoreLayout::kScoreX, HiScoreLayout::kScoreX + 8)) << "the first of five digits 00030";
  EXPECT_TRUE(anyInk(layout.scoreRight - 10, layout.scoreRight)) << "the last of them";
  // The ink is the table's blue (0, 20, 200): its darkest pixel is blue, not red.
  uint16_t darkest = 0xFFFF;
  int darkestSum = 1 << 20;
  for (int y = top + 2; y < top + layout.lineHeight; ++y) {
    for (int x = HiScoreLayout::kScoreX; x < layout.scoreRight; ++x) {
      const uint16_t p = ScreenPixel(x, y);
      const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      if (p != shaded(x, y) && r + g / 2 - b < darkestSum) {
        darkestSum = r + g / 2 - b;
        darkest = p;
      }
    }
  }
  EXPECT_GT(darkest & 31, darkest >> 11);
}

}  // namespace
}  // namespace fc
