// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The hold point of the game thread. The window thread holds the game still
// while the window is minimised and while it copies the back buffer out. The
// game thread can only be held inside its frame wait, where it owns none of
// the event, display, response-screen or audio locks: it marks that stretch
// as safe, and at its end waits while a hold is in force.
#pragma once

#include <condition_variable>
#include <mutex>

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

  // Shutdown: releases every hold for good.
  void ReleaseAll();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool safe_ = false;
  bool presenting_ = false;
  bool minimised_ = false;
  bool released_ = false;
};

}  // namespace fc
