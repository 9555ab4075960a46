// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Clears away what a write killed between making its temporary file and the
// rename left behind: the saved values and the settings file write through
// mkstemp names, "<prefix>XXXXXX" beside the file they replace. The caller's
// thread.
#pragma once

#include <string>

namespace fc {

// Removes the regular files in `dir` named `prefix` and six more characters
// that are older than a minute; a write still going on (another copy of the
// game) is never that old.
void RemoveStaleTemporaries(const std::string& dir, const std::string& prefix);

}  // namespace fc
