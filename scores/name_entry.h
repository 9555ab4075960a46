// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of typing a name into a new place of the hi-score table: which
// event words the name entry listens to and what each does to the typed
// name. The keyboard is in text mode meanwhile, so keys arrive as raw
// key-down words (DOB_EVENT_KEYDOWN + virtual-key code). Game thread only.
#pragma once

#include <string>

#include "core/events.h"

namespace fc {

// Raw virtual-key codes of text mode.
namespace rawkey {
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kEnter = 13;
constexpr uint32_t kEscape = 27;
constexpr uint32_t kSpace = 32;
constexpr uint32_t kA = 65;
constexpr uint32_t kZ = 90;
}  // namespace rawkey

enum class NameKey {
  Ignored,   // not a word the name entry answers (digits, arrows, clicks ...)
  Edited,    // a letter, the space bar or Backspace (the name may be unchanged)
  Done,      // Enter or Escape: the name is final, the OK button follows
  Back,      // the back key DOB_KEYC: final, without the OK button
  Quit,      // the quit word: final; it goes back into the queue
};

class NameEntry {
 public:
  // Applies one event word to the typed name.
  NameKey Apply(DobEvent event);

  const std::string& Typed() const { return typed_; }
  // The typed name with the cursor "_" after it.
  std::string WithCursor() const { return typed_ + "_"; }

 private:
  std::string typed_;
};

}  // namespace fc
