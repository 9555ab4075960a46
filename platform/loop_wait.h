// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window loop's sleep: until input for the window, a wake-up from
// another thread (a window message) or a shutdown signal arrives, or a
// timeout passes.
//
// Under X11 the loop sleeps in poll() on the X connection and on an eventfd
// of its own, so a window message costs its poster one write() instead of a
// client message sent through the X server and back, and a wake-up for a
// message pumps no SDL events (each pump asks the X server and the pad
// drivers for news, a dozen system calls). Other drivers sleep in SDL's own
// event wait, woken by an SDL user event. Window thread, except Wake.
#pragma once

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace fc {

class LoopWait {
 public:
  // The wait for the loop of `window` (after SDL's video is up).
  static std::unique_ptr<LoopWait> For(SDL_Window* window);
  virtual ~LoopWait() = default;

  enum class Woken {
    Display,  // input from the display may be waiting: pump SDL's events
    Timeout,  // the time ran out (pump too: SDL looks at the pads and its
              // own deferred focus changes there)
    Message,  // only a wake-up, or SDL has pumped already (its own wait)
  };
  // Sleeps for at most `timeoutMs` (no limit when negative) unless there is
  // something to do already.
  virtual Woken Wait(int timeoutMs) = 0;
  // Any thread: ends the wait in progress, or the next one at once.
  virtual void Wake() = 0;
  // True when the wait sleeps on its own descriptors, so that a shutdown
  // signal wakes it too and the loop needs no regular wake-up to look for
  // one; false for SDL's event wait.
  virtual bool WakesOnSignals() const = 0;
  // Events of this SDL type are wake-ups to be dropped (0 when none).
  virtual uint32_t WakeEventType() const = 0;
};

}  // namespace fc
