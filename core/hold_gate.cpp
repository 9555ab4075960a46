// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/hold_gate.h"

#include <chrono>

namespace fc {

void HoldGate::EnterSafe() {
  std::lock_guard<RankedMutex> lock(mutex_);
  safe_ = true;
}

void HoldGate::LeaveSafe() {
  std::unique_lock<RankedMutex> lock(mutex_);
  changed_.wait(lock, [this] { return released_ || (!presenting_ && !minimised_); });
  safe_ = false;
}

bool HoldGate::TryHoldForPresent() {
  std::lock_guard<RankedMutex> lock(mutex_);
  if (!safe_ && !released_) return false;
  presenting_ = true;
  return true;
}

void HoldGate::EndPresent() {
  {
    std::lock_guard<RankedMutex> lock(mutex_);
    presenting_ = false;
  }
  changed_.notify_all();
}

void HoldGate::SetMinimised(bool minimised) {
  {
    std::lock_guard<RankedMutex> lock(mutex_);
    minimised_ = minimised;
  }
  changed_.notify_all();
}

void HoldGate::SetUnfocused(bool unfocused) {
  {
    std::lock_guard<RankedMutex> lock(mutex_);
    unfocused_ = unfocused;
  }
  changed_.notify_all();
}

void HoldGate::WaitWhileUnfocused() {
  std::unique_lock<RankedMutex> lock(mutex_);
  changed_.wait(lock, [this] { return released_ || !unfocused_; });
}

bool HoldGate::WaitUntil(uint32_t timeoutMs, const std::function<bool()>& done) {
  std::unique_lock<RankedMutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

void HoldGate::Changed() {
  // Taken once so that a waiter between its test and its sleep still wakes.
  { std::lock_guard<RankedMutex> lock(mutex_); }
  changed_.notify_all();
}

void HoldGate::ReleaseAll() {
  {
    std::lock_guard<RankedMutex> lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

}  // namespace fc
