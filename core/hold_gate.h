// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The hold point of the game thread. The window thread holds the game still
// while the window is minimised, while it copies the back buffer out and
// while it has no focus. The game thread can only be held inside its frame
// wait (and the quit check of its long pauses), where it owns none of the
// event, display, response-screen or audio locks: it marks that stretch as
// safe, and waits there while a hold is in force. No thread keeps the gate's
// mutex past the call that took it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "core/ranked_mutex.h"

namespace fc {

class HoldGate {
 public:
  // Game thread: the stretch from here to LeaveSafe holds no lock and draws
  // nothing.
  void EnterSafe();
  // Game thread: waits while held; returns once the game may go on.
  void LeaveSafe();

  // Window thread: a present may copy the back buffer only while the game
  // thread is in its safe stretch. True, and the game held, when it is.
  bool TryHoldForPresent();
  void EndPresent();

  // Window thread: minimising holds the game wherever it is; it stops at its
  // next hold point.
  void SetMinimised(bool minimised);

  // Window thread: without the focus the game stops at its next input
  // fetch (the frame wait's, or a quit check) until the focus is back.
  void SetUnfocused(bool unfocused);
  // Game thread, holding no lock: waits while the window has no focus.
  void WaitWhileUnfocused();

  // Window thread: waits up to timeoutMs for `done` to turn true; whoever
  // changes what it reads calls Changed afterwards.
  bool WaitUntil(uint32_t timeoutMs, const std::function<bool()>& done);
  void Changed();

  // Shutdown: releases every hold for good.
  void ReleaseAll();

 private:
  RankedMutex mutex_{LockRank::HoldGate, "hold gate"};
  std::condition_variable_any changed_;
  bool safe_ = false;
  bool presenting_ = false;
  bool minimised_ = false;
  bool unfocused_ = false;
  bool released_ = false;
};

}  // namespace fc
