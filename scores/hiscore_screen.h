// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The hi-score screen: the table of the ten best players over its picture,
// name entry for a player whose score has just entered the table, the
// jittering OK button that closes it, and the save of the table. The frame
// loop runs it in StateHiScores, after a game with the score reached and
// from the menu without one; it runs its own loops through the frame wait
// and returns when the player confirms. Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gfx/font_store.h"
#include "scores/player_list.h"

namespace fc {

// The mouse response screens live above this layer; the shell hands the
// screen these two operations.
struct ResponseScreenSwitch {
  std::function<std::string()> activeName;
  // Activates the named screen with the hover reset.
  std::function<void(const std::string& name)> activate;
};

// Where the table's parts go on the 640 x 480 back buffer, in pixels.
struct HiScoreLayout {
  int lineHeight = 0;   // the text font's height
  int nameX = 0;        // 87 + width of "10. "
  int scoreRight = 0;   // 488 + width of "00000"
  int shadeWidth = 0;   // width of "00000" + 411, even

  int RowTop(int row) const { return kFirstRowTop + row * lineHeight; }

  static constexpr int kFirstRowTop = 110;
  static constexpr int kPlaceX = 87;
  static constexpr int kScoreX = 488;
  static constexpr int kShadeX = 82;
  // Names with their dot leaders stay narrower than this.
  static constexpr int kNameWidth = 346;
};

// The layout in the given font.
HiScoreLayout MeasureHiScoreLayout(FontHandle font);

// Text of the table: red 0, green 20, blue 200; rows are shaded toward black.
constexpr uint32_t kHiScoreTextColour = 0xC81400;
constexpr uint32_t kHiScoreShadeAlpha = 10;

constexpr const char* kHiScoreBackground = "DATA\\HISCORE_SCREEN.JPG";
constexpr const char* kHiScoreButton = "button_ok.gif";
constexpr const char* kHiScoreButtonSound = "DATA\\SOUND\\PRESSBUTTON.AIF";
constexpr const char* kHiScoreMask = "Score_Scr";
// The OK button's top-left corner; it jitters 0 to 2 pixels right and down,
// and its pressed frame is drawn one pixel right and down.
constexpr int kOkButtonX = 270;
constexpr int kOkButtonY = 410;

// Runs the screen: with a new score, the table places it and, if it
// enters, the player types a name into its row; without one the table is
// only shown. 0, or -1 when the background picture does not load (nothing
// is shown or saved then). A quit while it runs closes it normally, saves
// the table and leaves the quit word in the queue for the frame loop.
int HiScoreScreen(std::optional<int32_t> newScore, const ResponseScreenSwitch& screens);

}  // namespace fc
