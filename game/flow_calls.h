// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the start menu and the message object ask of the game flow above
// them: switching the mouse's response screen, redrawing the menu, starting
// the chosen game, the help pages, the leave-game question and the level
// transition. The game flow implements it and hands it over in the game's
// parts (game/game_parts.h) at start-up, so these objects never include the
// flow's own headers. Game thread only.
#pragma once

#include <string>

namespace fc {

class FlowCalls {
 public:
  virtual ~FlowCalls() = default;

  // The mouse response screens.
  virtual void ActivateScreen(const char* name, bool resetHover) = 0;
  virtual std::string ActiveScreenName() = 0;

  // The start menu's items.
  virtual void RedrawMenu() = 0;
  // A new game of the session's Mode and Difficulty; deletes the menu.
  virtual void StartChosenGame() = 0;
  virtual void ShowHelp(const char* page) = 0;
  virtual void AskToLeave() = 0;

  // The message object's next button: on to the next level.
  virtual void LevelTransition() = 0;
};

}  // namespace fc
