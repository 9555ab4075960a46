// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/touch_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "core/frame_fit.h"
#include "core/virtual_keys.h"

namespace fc {

// How gtest names a hit and a key change in a failure.
void PrintTo(const TouchHit& h, std::ostream* os) { *os << "key " << h.key << (h.slidesOn ? " slides" : ""); }

namespace {

constexpr int kSize = 48;


// The centre of the play control with this face.
struct Point {
  int x, y;
};
Point CentreOf(const TouchLayout& layout, TouchButton::Face face) {
  for (const TouchButton& b : layout.buttons)
    if (b.face == face) return {b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2};
  ADD_FAILURE() << "no button " << static_cast<int>(face);
  return {-1, -1};
}

TEST(TouchKeysTest, EachPlayControlHoldsItsKey) {
  using Face = TouchButton::Face;
  struct Case {
    Face face;
    int key;
    bool slidesOn;
  } cases[] = {
      {Face::Left, vk::kLeft, true}, {Face::Right, vk::kRight, true}, {Face::Jump, vk::kUp, true},
      {Face::Squat, vk::kDown, true}, {Face::Net, vk::kSpace, false}, {Face::Pause, 'P', false},
      {Face::Back, vk::kEscape, false},
  };
  for (int size : {kTouchTargetMin, kSize, kTouchTargetMax}) {
    const TouchLayout layout = PlayControls(size);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "size " << size << " face " << static_cast<int>(c.face));
      const Point p = CentreOf(layout, c.face);
      EXPECT_EQ(layout.HitAt(p.x, p.y), (TouchHit{c.key, c.slidesOn}));
    }
  }
}

TEST(TouchKeysTest, PlayControlsKeepOffTheBarAndEachOther) {
  constexpr int kBarTop = 386;
  for (int size = kTouchTargetMin; size <= kTouchTargetMax; ++size) {
    SCOPED_TRACE(size);
    const TouchLayout layout = PlayControls(size);
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
      const TouchRect& r = layout.buttons[i].rect;
      EXPECT_EQ(r.width, size);
      EXPECT_EQ(r.height, size);
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.x + r.width, kFrameWidth);
      EXPECT_LE(r.y + r.height, kBarTop);
      for (size_t j = i + 1; j < layout.buttons.size(); ++j) {
        const TouchRect& o = layout.buttons[j].rect;
        const bool apart = r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y ||
                           o.y + o.height <= r.y;
        EXPECT_TRUE(apart) << i << " and " << j;
      }
    }
    // The meadow between the two clusters and the sky between the top pair
    // are free.
    const Point right = CentreOf(layout, TouchButton::Face::Right), jump = CentreOf(layout, TouchButton::Face::Jump);
    EXPECT_EQ(layout.HitAt((right.x + jump.x) / 2, right.y), TouchHit{});
    EXPECT_EQ(layout.HitAt(kFrameWidth / 2, size / 2 + 6), TouchHit{});
  }
}

TEST(TouchKeysTest, TargetsAreNineMillimetresAndFortyEightPointsOnScreen) {
  struct Case {
    const char* window;
    TouchScale scale;
    int size;  // frame pixels
  } cases[] = {
      {"640 x 480 at 96 dpi: 48 points", {1, 1, 96}, 48},
      {"doubled at 96 dpi: the floor for small fingers", {2, 1, 96}, kTouchTargetMin},
      {"doubled on a 264 dpi tablet: 9 mm is 94 pixels", {2, 1, 264}, 47},
      {"HiDPI, two pixels a point, frame tripled", {3, 2, 192}, kTouchTargetMin},
      {"HiDPI, two pixels a point, frame at one", {1, 2, 192}, 96},
      {"dpi unknown: the points count", {1.5, 1, 0}, 40},
      {"a quarter-size window: capped", {0.25, 1, 96}, kTouchTargetMax},
      {"no scale known", {0, 1, 0}, 48},
  };
  for (const Case& c : cases) EXPECT_EQ(TouchTargetSize(c.scale), c.size) << c.window;
}

// The key changes of each step, the steps apart by "/": "R+" presses Right,
// "U-" lets Up go.
std::string Written(const std::vector<TouchKeyChange>& changes) {
  std::string out;
  for (const TouchKeyChange& c : changes) {
    if (!out.empty()) out += ' ';
    switch (c.key) {
      case vk::kLeft: out += 'L'; break;
      case vk::kRight: out += 'R'; break;
      case vk::kUp: out += 'U'; break;
      case vk::kSpace: out += 'N'; break;
      default: out += '?';
    }
    out += c.down ? '+' : '-';
  }
  return out;
}

TEST(TouchKeysTest, FingersHoldTheirOwnKeys) {
  const TouchHit left{vk::kLeft, true}, right{vk::kRight, true}, jump{vk::kUp, true},
      net{vk::kSpace, false}, none{};
  enum Op { Down, Move, Up, All };
  struct Step {
    Op op;
    int64_t finger;
    TouchHit hit;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* changes;
  } cases[] = {
      {"a tap on right", {{Down, 1, right}, {Up, 1, none}}, "R+ / R-"},
      {"a tap on the net", {{Down, 1, net}, {Up, 1, none}}, "N+ / N-"},
      {"off every target nothing", {{Down, 1, none}, {Up, 1, none}}, " / "},
      {"right held, jump tapped: the long jump, walking on",
       {{Down, 1, right}, {Down, 2, jump}, {Up, 2, none}, {Up, 1, none}}, "R+ / U+ / U- / R-"},
      {"lifted in the order they came down", {{Down, 1, right}, {Down, 2, jump}, {Up, 1, none}, {Up, 2, none}},
       "R+ / U+ / R- / U-"},
      {"two fingers on one key: the key lasts until the last lifts",
       {{Down, 1, right}, {Down, 2, right}, {Up, 1, none}, {Up, 2, none}}, "R+ /  /  / R-"},
      {"sliding off a target lets it go", {{Down, 1, right}, {Move, 1, none}, {Up, 1, none}}, "R+ / R- / "},
      {"sliding from left to right turns round", {{Down, 1, left}, {Move, 1, right}, {Up, 1, none}},
       "L+ / L- R+ / R-"},
      {"sliding onto an arrow from the grass takes it", {{Down, 1, none}, {Move, 1, left}, {Up, 1, none}},
       " / L+ / L-"},
      {"sliding onto the net sweeps nothing", {{Down, 1, left}, {Move, 1, net}, {Up, 1, none}}, "L+ / L- / "},
      {"moving within a target changes nothing", {{Down, 1, right}, {Move, 1, right}}, "R+ / "},
      {"a lift of a finger never seen", {{Down, 1, right}, {Up, 7, none}}, "R+ / "},
      {"a finger down again without its lift lets go first", {{Down, 1, right}, {Down, 1, left}, {Up, 1, none}},
       "R+ / R- L+ / L-"},
      {"the controls go away under two fingers",
       {{Down, 1, right}, {Down, 2, jump}, {All, 0, none}, {Up, 1, none}}, "R+ / U+ / R- U- / "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TouchFingers fingers;
    std::string got;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      std::vector<TouchKeyChange> changes;
      switch (s.op) {
        case Down: changes = fingers.Down(s.finger, s.hit); break;
        case Move: changes = fingers.Move(s.finger, s.hit); break;
        case Up: changes = fingers.Up(s.finger); break;
        case All: changes = fingers.ReleaseAll(); break;
      }
      if (i > 0) got += " / ";
      got += Written(changes);
    }
    EXPECT_EQ(got, c.changes);
  }
}

TEST(TouchKeysTest, LetterPickerHasTheNameAlphabetDeleteAndOk) {
  for (bool atTop : {false, true}) {
    for (int size : {kTouchTargetMin, kSize, 70, kTouchTargetMax}) {
      SCOPED_TRACE(testing::Message() << "size " << size << (atTop ? " top" : " bottom"));
      const TouchLayout picker = LetterPicker(size, atTop);
      std::string keys;
      for (const TouchButton& b : picker.buttons) {
        const TouchRect& r = b.rect;
        EXPECT_EQ(r.height, std::clamp(size, 56, kLetterKeyMax));
        EXPECT_GE(r.width, r.height);
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, kFrameWidth);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.y + r.height, kFrameHeight);
        EXPECT_EQ(picker.HitAt(r.x + r.width / 2, r.y + r.height / 2), b.hit);
        keys += static_cast<char>(b.hit.key);
      }
      EXPECT_EQ(keys, std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ ") + char(vk::kBack) + char(vk::kReturn));
      const int top = picker.buttons.front().rect.y;
      const TouchRect& last = picker.buttons.back().rect;
      if (atTop) EXPECT_LT(last.y + last.height, kFrameHeight / 2 + 40);
      else EXPECT_GT(top, kFrameHeight / 2 - 40);
    }
  }
}

TEST(TouchKeysTest, LetterPickerKeepsClearOfTheNameBeingTyped) {
  struct Case {
    const char* line;
    int top, bottom;
    bool atTop;
  } cases[] = {
      {"place 1 of the table", 110, 136, false},
      {"place 6", 240, 266, false},
      {"place 8, under the picker", 292, 318, true},
      {"place 10", 344, 370, true},
      {"unknown", -1, -1, false},
  };
  for (const Case& c : cases) {
    const TouchLayout picker = LetterPickerClearOf(kSize, c.top, c.bottom);
    const bool atTop = picker.buttons.front().rect.y < kFrameHeight / 2;
    EXPECT_EQ(atTop, c.atTop) << c.line;
    for (const TouchButton& b : picker.buttons)
      EXPECT_TRUE(b.rect.y >= c.bottom || b.rect.y + b.rect.height <= c.top) << c.line;
  }
}

}  // namespace
}  // namespace fc
