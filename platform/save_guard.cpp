// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/save_guard.h"

#include <chrono>
#include <mutex>

#include "core/ranked_mutex.h"
#include "platform/browser_page.h"

namespace fc {

namespace {

// Never destroyed: an exit at once may take it while another thread saves.
RankedTimedMutex& SaveMutex() {
  static RankedTimedMutex* mutex = new RankedTimedMutex(LockRank::Save, "save mutex");
  return *mutex;
}

}  // namespace

SaveInProgress::SaveInProgress() { SaveMutex().lock(); }

SaveInProgress::~SaveInProgress() {
  SaveMutex().unlock();
  // The browser keeps the files in memory until the page writes them to
  // its storage.
  if constexpr (kInBrowser) PageSavesWritten();
}

bool HoldSavesForExit(uint32_t timeoutMs) {
  return SaveMutex().try_lock_for(std::chrono::milliseconds(timeoutMs));
}

}  // namespace fc
