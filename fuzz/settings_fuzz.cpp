// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings file as the game reads it at start: whatever it
// holds, a file that reads is written back to the same settings, and an
// address taken for the feedback sign is always a web address.
#include <string>

#include "platform/web_page.h"
#include "res/user_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  fc::UserSettings settings;
  std::string problem;
  const bool ok = fc::ParseUserSettings(text, settings, problem);
  if (ok != problem.empty()) __builtin_trap();
  if (!settings.feedbackPage.empty() && !fc::IsWebAddress(settings.feedbackPage)) __builtin_trap();
  if (settings.volume < 0 || settings.volume > 100) __builtin_trap();
  fc::UserSettings back;
  if (!fc::ParseUserSettings(fc::FormatUserSettings(settings), back, problem) || !(back == settings))
    __builtin_trap();
  return 0;
}
