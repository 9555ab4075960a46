// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Game controllers as keys: which virtual key each pad button stands for,
// and the left stick turned into held arrow keys. The window thread feeds
// the results into the same key handling as the keyboard, so the pad needs
// nothing of its own in the game. Pure logic; window thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace fc {

// The buttons of a standard pad (the platform maps its own names onto these).
enum class PadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
};

// The virtual key a pad button presses, 0 for none. In text mode (name
// entry) the letters come from the keyboard; the pad only confirms (A) and
// goes back (B, Back).
int PadButtonKey(PadButton button, bool textMode);

struct PadKeyChange {
  int key;
  bool down;
  bool operator==(const PadKeyChange&) const = default;
};

// The left stick as arrow keys, each held while the stick leans that way.
// An axis must pass kPressAt to press its arrow and fall under kReleaseAt to
// let it go, so a stick resting near the edge of the dead zone does not
// chatter.
class StickArrows {
 public:
  static constexpr int kPressAt = 16000;   // of 32767
  static constexpr int kReleaseAt = 8000;

  // The key changes that a new axis reading causes (x: left -, right +;
  // y: up -, down +).
  std::vector<PadKeyChange> Move(int x, int y);
  // Lets every held arrow go (the pad was removed).
  std::vector<PadKeyChange> ReleaseAll();

 private:
  void Axis(int value, int negativeKey, int positiveKey, int& held,
            std::vector<PadKeyChange>& out);

  int heldX_ = 0;  // the arrow key held on the axis, 0 for none
  int heldY_ = 0;
};

}  // namespace fc
