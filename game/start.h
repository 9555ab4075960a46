// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The start menu over the start screen picture: the main menu (Start,
// Scores, Rules, Exit), the mode menu (Arcade, Alphabet, Numeric, Super) and
// the small Easy/Hard choice beside Alphabet and Numeric. Keyboard through
// the BoyCommand, mouse through the menu's response screens, whose mask
// always matches the menu drawn. What it asks of the game flow (starting a
// game, the help pages, the leave question) goes through FlowCalls. The frame
// loop calls Update every frame of StateMenu; the level lifecycle makes it
// when a menu is prepared and deletes it when the first level of a game is
// built. Game thread only.
#pragma once

#include <cstdint>

#include "gfx/colors.h"
#include "gfx/image_obj.h"

namespace fc {

// Menu selections.
constexpr uint32_t kMenuStart = 0;
constexpr uint32_t kMenuScores = 1;
constexpr uint32_t kMenuRules = 2;
constexpr uint32_t kMenuExit = 3;
constexpr uint32_t kMenuArcade = 4;
constexpr uint32_t kMenuAlphabet = 5;
constexpr uint32_t kMenuNumeric = 6;
constexpr uint32_t kMenuSuper = 7;

class APStartObj : public APImageObj {
 public:
  // The game gives the opaque "data/start_screen.jpg" with room for 13
  // strips.
  explicit APStartObj(const ImageObjOptions& options);

  int Update(int, int) override;
  bool Reset() override;

  // The back key: a press whose action is still due is dropped, so the
  // button does not act after the leave-game question.
  void CancelPress();

  uint32_t Selection() const { return selection_; }
  bool ModeMenuOpen() const { return modeMenuOpen_ != 0; }
  bool ChoiceOpen() const { return choiceOpen_ != 0; }
  bool Pressed() const { return pressed_ != 0; }
  bool Easy() const { return easy_ != 0; }

 private:
  // Whether this frame's word calls for an update before the 200 ms are up:
  // a command the menu acts on, a click or hover on one of its buttons, or
  // a pressed button whose action is due. Any other word (A, the pause key,
  // a release) would only make the button tremble again, and a frame that
  // changes nothing puts nothing on screen.
  bool EventWantsUpdate() const;
  // Runs the selection's action once its pressed picture has shown for
  // 100 ms. False when the update ends there (the object may be gone).
  bool RunDueAction();
  // False when the update ends (a game has started).
  bool HandleCommand();
  void HandleClick();
  void HandleHover();
  // Draws the menu; true when the leave-game question is due.
  bool DrawMenu();
  // Switches the mouse to the mask of the menu just drawn (main menu, mode
  // menu, or the mode menu with the Easy/Hard choice of Alphabet or
  // Numeric) when another one is active.
  void FollowMask();
  // The selected button's offset for one drawing: -1, 0 or 1 each way.
  struct Tremble {
    int32_t dx = 0, dy = 0;
  };
  static Tremble RollTremble();
  // Frame of a button: 0 normal, 1 selected, 2 pressed (which makes the
  // action due).
  uint32_t ButtonFrame(uint32_t button);
  void DrawAt(uint32_t strip, uint32_t frame, int32_t x, int32_t y);

  uint32_t selection_ = 0;
  uint8_t pending_ = 0;
  uint8_t modeMenuOpen_ = 0;
  uint8_t choiceOpen_ = 0;
  uint8_t pressed_ = 0;
  uint8_t easy_ = 1;
  uint32_t pressTime_ = 0;
  uint32_t lastUpdate_ = 0;
  uint32_t updateInterval_ = 200;
};

}  // namespace fc
