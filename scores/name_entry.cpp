// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scores/name_entry.h"

#include "scores/player_list.h"

namespace fc {

NameKey NameEntry::Apply(DobEvent event) {
  if (event == kQuitEvent) return NameKey::Quit;
  if (event == kBackPressed) return NameKey::Back;
  if (EventType(event) != DOB_EVENT_KEYDOWN) return NameKey::Ignored;
  const uint32_t key = EventCode(event);
  if (key == rawkey::kEnter || key == rawkey::kEscape) return NameKey::Done;
  if (key == rawkey::kBackspace) {
    // pop_back on an empty string is undefined behaviour, hence the check.
    if (!typed_.empty()) typed_.pop_back();
    return NameKey::Edited;
  }
  // At 12 characters a further letter is dropped, yet the answer is still Edited.
  if (key == rawkey::kSpace || (key >= rawkey::kA && key <= rawkey::kZ)) {
    // Virtual-key codes of letters are the capitals themselves.
    if (typed_.size() < kPlayerNameMax) typed_ += static_cast<char>(key);
    return NameKey::Edited;
  }
  return NameKey::Ignored;
}

}  // namespace fc
