// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings: fullscreen, smooth scaling, the overall, music and
// effects volumes with mute, the language chosen with the menu's flag, and the page the menu's feedback sign opens. Kept in the settings file (platform/
// config_file.h) in the game's INI syntax; read at start by the shell,
// written again whenever the player changes one. Window thread only.
#pragma once

#include <string>

namespace fc {

struct UserSettings {
  bool fullscreen = false;
  bool smooth = false;
  int volume = 100;         // overall, percent
  int musicVolume = 100;    // percent of the overall volume
  int effectsVolume = 100;  // percent of the overall volume
  bool mute = false;
  // An http or https address (platform/web_page.h), or empty for none.
  std::string feedbackPage;
  // The language chosen with the menu's flag (res/language.h), or empty
  // for none chosen: then the environment's counts.
  std::string language;
  bool operator==(const UserSettings&) const = default;
};

// Reads settings text. Unknown sections and keys are skipped; a key whose
// value does not read keeps its default and makes the result false with the
// first problem in `problem` (one line for stderr).
bool ParseUserSettings(const std::string& text, UserSettings& settings, std::string& problem);

// The text ParseUserSettings reads back to the same settings.
std::string FormatUserSettings(const UserSettings& settings);

// The settings file as the game reads it at start: the defaults when it is
// missing (the first run, said only under FLITCATCH_LOG), unreadable or
// damaged (one line on stderr saying why). Also clears away the temporary
// files of saves that were killed.
UserSettings LoadUserSettings();

// Writes the file; false when it cannot be written (one line on stderr), or
// silently when there is no home folder (platform/user_dirs.h says so once).
bool SaveUserSettings(const UserSettings& settings);

}  // namespace fc

namespace fc {

// The overall volume one step (10 %) down (-1) or up (+1), within 0..100.
int StepVolume(int volume, int direction);

// The short note the window shows after a sound setting changed, in the
// game's language (res/language.h).
std::string SoundNote(const UserSettings& settings);

}  // namespace fc
