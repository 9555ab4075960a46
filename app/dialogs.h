// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs drawn over the current frame: the Yes/No question, the OK
// notice, and the numbered catalogue (2: the leave-game question). Each runs
// its own small event loop through the frame wait, with its own response
// screen placed where the picture is drawn, and gives the mouse back to the
// screen that was active before. Game thread only.
#pragma once

#include <string>

namespace fc {

constexpr int kLeaveGameDialog = 2;

// 1 Yes, 0 No (also when the window closes meanwhile), -1 when a picture
// does not load (nothing is shown then). 0 at once while the engine is off.
int DOB_YesNoDialog(const std::string& noPicture, const std::string& yesPicture);

// 0 when closed, -1 when the picture does not load.
int DOB_OkDialog(const std::string& picture);

// Runs a dialog of the catalogue; 0. The leave-game question posts the quit
// event on Yes (and when its pictures are missing, so the player can still
// leave).
int DOB_ShowDialog(int number);

}  // namespace fc
