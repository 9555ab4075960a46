// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps an exit that skips the normal shutdown from cutting a save short.
// The writers of the saved files (the value store, the settings file) hold a
// SaveInProgress for the whole write and rename; an exit at once first calls
// HoldSavesForExit, which lets a running save finish and keeps new ones from
// starting. Any thread.
#pragma once

#include <cstdint>

namespace fc {

class SaveInProgress {
 public:
  SaveInProgress();
  ~SaveInProgress();
  SaveInProgress(const SaveInProgress&) = delete;
  SaveInProgress& operator=(const SaveInProgress&) = delete;
};

// Waits up to timeoutMs for a save in progress, then never lets one start
// again (the process is about to end). False when the wait ran out: the save
// left at most its temporary file behind, never a torn saved file.
bool HoldSavesForExit(uint32_t timeoutMs);

}  // namespace fc
