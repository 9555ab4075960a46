// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The game thread's main routine: GameEnter builds the objects that live for
// the whole run, sets up a game with the start menu and runs the frame loop
// over the game's screens until the quit event. The game-thread body calls
// it after sound and the response screens are up. Game thread only.
#pragma once

#include <cstdint>

#include "core/events.h"

namespace fc {

// Returns once the quit event has been handled and the scene objects are
// deleted.
void GameEnter();

// --- the pieces of the loop, also driven one by one by tests ---

// The run's long-lived objects, the first game with its menu, the ready
// notice.
void GameStartUp();
// One pass of the frame loop; false once the quit event has been taken.
bool GameFrame();
// The fade to black and the deletion of every object.
void GameLeave();

// The pause key: toggles the pause in play, and in every state flips the
// flag and its acknowledgement.
void TogglePause();
// The back key: from a level back to the menu; on the menu back from the
// mode menu, or the leave-game question.
void GoBack();

// The hi-score screen (with the score just reached, or only the table) and
// the help screen from the given page; both return to the menu.
void RunHiScoreScreen(bool withNewScore, uint32_t score);
void RunHelpViewer(const char* page);

}  // namespace fc
