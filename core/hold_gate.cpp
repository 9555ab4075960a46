// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/hold_gate.h"

namespace fc {

void HoldGate::EnterSafe() {
  std::lock_guard<std::mutex> lock(mutex_);
  safe_ = true;
}

void HoldGate::LeaveSafe() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return released_ || (!presenting_ && !minimised_); });
  safe_ = false;
}

bool HoldGate::TryHoldForPresent() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!safe_ && !released_) return false;
  presenting_ = true;
  return true;
}

void HoldGate::EndPresent() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    presenting_ = false;
  }
  changed_.notify_all();
}

void HoldGate::SetMinimised(bool minimised) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    minimised_ = minimised;
  }
  changed_.notify_all();
}

void HoldGate::ReleaseAll() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

}  // namespace fc
