// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Touch on the window. Fingers on the on-screen controls become the keys
// they stand for (core/touch_keys.h), fed into the window procedure as the
// keyboard's and the pad's are, so the game and the tape see nothing new;
// in name entry the letter picker types through the same keys. Where a
// response screen takes clicks, a tap is the pointer's move and a click
// there, and the pointer leaves again when the finger lifts, so no hover
// stays behind; on the help pages a finger dragged up or down scrolls them. The controls show over the frame (the output's overlay,
// never the back buffer) from the first touch until the keyboard, the mouse
// or a pad is used. Window thread only.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/frame_fit.h"
#include "core/touch_keys.h"
#include "core/window_events.h"

namespace fc {

class FontFace;
class SdlVideoOutput;

class TouchInput {
 public:
  // What the touch layer needs of the window.
  struct Window {
    // A finger's place (SDL's 0 to 1 across the window) in the frame; none
    // over the bars.
    std::function<std::optional<FramePoint>(float x, float y)> toFrame;
    // How the frame is shown now, for the size of the targets.
    std::function<TouchScale()> scale;
    SdlVideoOutput* output = nullptr;
    const FontFace* letters = nullptr;  // the picker's labels
  };
  explicit TouchInput(Window window);

  // SDL_FINGERDOWN, SDL_FINGERMOTION and SDL_FINGERUP.
  void Finger(const SDL_TouchFingerEvent& finger, WindowEvents& proc);
  // The keyboard, the mouse or a pad was used: the controls go away.
  void OtherInput(WindowEvents& proc);
  // True for a mouse event made from a touch (by SDL, or by the system
  // emulating a pointer right after a finger), which must not click twice.
  bool MouseFromTouch(uint32_t mouseWhich, uint32_t timestamp) const;
  // Shows what the game's screen and the window's size call for now (the
  // play controls, the picker or nothing); cheap when nothing changed.
  void Refresh(WindowEvents& proc);

 private:
  enum class Shown { Nothing, Play, Picker };
  Shown Wanted(const WindowEvents& proc) const;
  void Apply(const std::vector<TouchKeyChange>& changes, WindowEvents& proc);

  Window window_;
  bool touched_ = false;  // since the last key, mouse or pad use
  Shown shown_ = Shown::Nothing;
  int size_ = 0;  // of the targets shown, in frame pixels
  TouchLayout layout_;
  TouchFingers fingers_;
  // Fingers tapping a response screen, by id, with the frame row they
  // stand for in a drag that scrolls.
  std::map<int64_t, int> tapping_;
  uint32_t lastFingerAt_ = 0;  // SDL ticks
  bool anyFinger_ = false;
};

}  // namespace fc
