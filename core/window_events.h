// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The meeting point of the window loop and the window procedure. The loop
// (platform/window_sdl.cpp) implements WindowHost and turns its events into
// WindowEvents calls; the procedure (app/window_proc.h) implements
// WindowEvents and drives the window through WindowHost. Neither knows the
// other's folder. Window thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/window_messages.h"

namespace fc {

// What the window procedure needs from the window.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void StartPresentTimer() = 0;  // 333 ms
  virtual void StopPresentTimer() = 0;
  virtual bool PresentTimerRunning() = 0;
  // Copies the back buffer into the window; false with a reason on failure.
  virtual bool PresentFrame(std::string& error) = 0;
  // Posts the destroy message to the window itself.
  virtual void PostDestroy() = 0;
  virtual void SetHandCursor(bool hand) = 0;
  virtual void OpenFeedbackPage() = 0;
  virtual bool HasFocus() = 0;
  // The game thread has ended: stop the message loop.
  virtual void QuitLoop(int exitCode) = 0;
  // Whether the game may put its frames up itself from its frame wait,
  // where the output allows it (the presents this window would make on a
  // request: not before the game is ready, not while minimised or closing).
  // Once false, no such present is under way when this returns.
  virtual void AllowGamePresents(bool /*allowed*/) {}
  // A small picture the window lays over the presented frame at (x, y)
  // until told otherwise (null pixels take it away): the menu's language
  // flag. Like the sound note it never enters the game's back buffer.
  // Pixels of the key colour 0xF81F let the frame show through.
  virtual void ShowBadge(const uint16_t* /*pixels*/, int /*width*/, int /*height*/, int /*x*/, int /*y*/) {}
};

// What the window loop calls for each event it takes. Keys are virtual-key
// codes (core/virtual_keys.h); positions are client coordinates.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void KeyDown(int virtualKey) = 0;
  virtual void KeyUp(int virtualKey) = 0;
  virtual void FocusLost() = 0;
  virtual void FocusGained() = 0;
  virtual void Minimised() = 0;
  virtual void Restored() = 0;
  virtual void MouseMove(int32_t x, int32_t y) = 0;
  virtual void MouseButtonDown(int32_t x, int32_t y) = 0;
  // The 333 ms presentation timer fired.
  virtual void TimerTick() = 0;
  // A message the game thread posted (core/window_messages.h).
  virtual void Message(WindowMessage message) = 0;
  virtual void Destroy() = 0;
  // A game controller went away: the game pauses as for a focus loss, but
  // nothing waits for the window to come back.
  virtual void PadRemoved() {}
  // Name entry takes typed letters: the pad's keys change (core/pad_keys.h).
  virtual bool InTextMode() const { return false; }
  // A response screen (a menu, a dialog, the help or the hi-score screen)
  // takes clicks: a tap on the window is then a click, and the touch
  // controls of play stand aside.
  virtual bool ScreenTakesClicks() const { return false; }
  // The help pages show: a finger dragged up or down scrolls them, as the
  // Down and Up keys do.
  virtual bool ScreenScrolls() const { return false; }
};

}  // namespace fc
