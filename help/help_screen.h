// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The help screen behind the menu's Rules button: the framed picture
// "help_bgnd.jpg" as the world buffer, a 576 x 432 HelpViewer at (32, 24)
// in it, the "Help_Scr" mouse mask for the frame's arrows and exit button,
// and its own frame loop until the player leaves with Enter, Space, C,
// Escape or the exit button. Runs on the game thread and blocks the game
// flow meanwhile; the quit word ends it and is posted again for the frame
// loop.
#pragma once

#include <functional>
#include <string>

namespace fc {

constexpr const char* kHelpFirstPage = "data/help/index.hvl";
constexpr const char* kHelpFramePicture = "help_bgnd.jpg";
constexpr const char* kHelpResponseScreen = "Help_Scr";
// The view inside the frame, in screen pixels.
constexpr int kHelpViewX = 32, kHelpViewY = 24;
constexpr int kHelpViewWidth = 576, kHelpViewHeight = 432;

// The mouse masks belong to the application above this layer; it hands in
// how to read and switch the active one.
struct HelpScreenHost {
  std::function<std::string()> activeScreenName;
  std::function<void(const std::string&)> activateScreen;
};

// Shows the pages from firstPage until the player leaves; the world buffer,
// the response screen and the back buffer's owner are as before afterwards.
void RunHelpScreen(const std::string& firstPage, const HelpScreenHost& host);

}  // namespace fc
