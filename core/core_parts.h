// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What core's engine families share between the two threads: the event lock,
// the game thread's hold point and the clock in use. The engine owner
// (game/engine_owner.h) holds one and binds it before the threads start;
// DOB_PostEvent, DOB_WaitFrame and the window procedure reach it through
// BoundCore(). Before any is bound (tools, core's own tests) the process's
// default parts, on the real clock, answer.
#pragma once

#include "core/clock.h"
#include "core/hold_gate.h"
#include "core/ranked_mutex.h"

namespace fc {

struct CoreParts {
  // clock null: the real clock.
  explicit CoreParts(Clock* clock = nullptr) { UseClock(clock); }

  Clock& clock() const { return *clock_; }
  // Not thread-safe: call it before the threads start.
  void UseClock(Clock* clock);

  // Guards the queue, and is only ever held for a queue operation (a window
  // without the focus holds the game at the hold gate).
  RankedMutex eventLock{LockRank::Events, "event lock"};
  HoldGate hold;

 private:
  Clock* clock_ = nullptr;
};

// Binds the parts every core call uses from now on (nullptr: the default
// ones). Call it while no other thread of the engine runs.
void BindCore(CoreParts* parts);
CoreParts& BoundCore();
// The bound parts' clock from now on (nullptr: the real clock).
inline void UseClock(Clock* clock) { BoundCore().UseClock(clock); }

// While it lives, its own parts on the given clock are bound.
class ScopedCoreParts {
 public:
  explicit ScopedCoreParts(Clock* clock) : parts_(clock) { BindCore(&parts_); }
  ~ScopedCoreParts() { BindCore(nullptr); }
  ScopedCoreParts(const ScopedCoreParts&) = delete;
  ScopedCoreParts& operator=(const ScopedCoreParts&) = delete;
  CoreParts& parts() { return parts_; }

 private:
  CoreParts parts_;
};

}  // namespace fc
