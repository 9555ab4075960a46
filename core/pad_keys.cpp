// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pad_keys.h"

#include "core/virtual_keys.h"

namespace fc {

int PadButtonKey(PadButton button, bool textMode) {
  switch (button) {
    case PadButton::A: return vk::kReturn;
    case PadButton::B:
    case PadButton::Back: return vk::kEscape;
    default: break;
  }
  if (textMode) return 0;
  switch (button) {
    case PadButton::Start: return 'P';
    case PadButton::DpadUp: return vk::kUp;
    case PadButton::DpadDown: return vk::kDown;
    case PadButton::DpadLeft: return vk::kLeft;
    case PadButton::DpadRight: return vk::kRight;
    default: return 0;
  }
}

// Starting from the held key gives the hysteresis: right is pressed at 16000, kept at 12000 and
// let go at 7999. A jump from held left to 10000 gives 0, since that is too weak to press right.
void StickArrows::Axis(int value, int negativeKey, int positiveKey, int& held,
                       std::vector<PadKeyChange>& out) {
  int want = held;
  if (value <= -kPressAt) want = negativeKey;
  else if (value >= kPressAt) want = positiveKey;
  else if (value > -kReleaseAt && value < kReleaseAt) want = 0;
  else if ((held == negativeKey && value > 0) || (held == positiveKey && value < 0)) want = 0;
  if (want == held) return;
  // The release goes out first, so a swing from full left to full right never has both arrows
  // down.
  if (held) out.push_back({held, false});
  if (want) out.push_back({want, true});
  held = want;
}

std::vector<PadKeyChange> StickArrows::Move(int x, int y) {
  std::vector<PadKeyChange> out;
  Axis(x, vk::kLeft, vk::kRight, heldX_, out);
  Axis(y, vk::kUp, vk::kDown, heldY_, out);
  return out;
}

std::vector<PadKeyChange> StickArrows::ReleaseAll() {
  std::vector<PadKeyChange> out;
  if (heldX_) out.push_back({heldX_, false});
  if (heldY_) out.push_back({heldY_, false});
  heldX_ = heldY_ = 0;
  return out;
}

}  // namespace fc
