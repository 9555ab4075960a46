// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's own settings file, "$XDG_CONFIG_HOME/flitcatch/settings.ini"
// (~/.config/flitcatch/ when the variable is unset, empty or not an absolute
// path, as the XDG base directory rules say; platform/user_dirs.h finds the
// home). Read once at start and written
// as a whole, atomically, whenever a setting changes. Window thread only.
#pragma once

#include <string>

namespace fc {

// The settings file's full path; empty when there is no home to put it in.
std::string SettingsFilePath();

// Reads a regular file of at most maxBytes into text. False with a reason
// (missing, not a regular file, too long, unreadable); *missing tells the
// first apart, when given.
bool ReadSettingsText(const std::string& path, size_t maxBytes, std::string& text,
                      std::string& why, bool* missing = nullptr);

// Replaces the file with text through a synced temporary file and a rename,
// creating the folder when missing, so a crash leaves the old file or the new
// one. False with a reason; the old file is then untouched.
bool WriteSettingsText(const std::string& path, const std::string& text, std::string& why);

// Removes the temporary files that saves killed before their rename left
// beside the file (platform/stale_temporaries.h).
void RemoveStaleSettingsTemporaries(const std::string& path);

}  // namespace fc
