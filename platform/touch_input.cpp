// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/touch_input.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/engine.h"
#include "core/shell_cells.h"
#include "core/virtual_keys.h"
#include "platform/touch_picture.h"
#include "platform/video_output_sdl.h"

namespace fc {

namespace {

// A system that emulates a pointer for a touch screen sends the pointer's
// events just after the finger's; within this time of a finger they are
// taken for those.
constexpr uint32_t kEmulatedMouseMs = 600;
// Frame pixels a finger drags the help page for one Up or Down key.
constexpr int kScrollDragStep = 24;

const char* FaceName(TouchButton::Face face, int key) {
  using Face = TouchButton::Face;
  switch (face) {
    case Face::Left: return "left";
    case Face::Right: return "right";
    case Face::Jump: return "jump";
    case Face::Squat: return "squat";
    case Face::Net: return "net";
    case Face::Pause: return "pause";
    case Face::Back: return "back";
    case Face::Letter: return key == ' ' ? "space" : "letter";
    case Face::Delete: return "delete";
    case Face::Ok: return "ok";
  }
  return "?";
}

int64_t FingerKey(const SDL_TouchFingerEvent& f) {
  // Two touch devices may number their fingers alike.
  return static_cast<int64_t>((static_cast<uint64_t>(f.touchId) << 20) ^ static_cast<uint64_t>(f.fingerId));
}

}  // namespace

TouchInput::TouchInput(Window window) : window_(std::move(window)) {}

TouchInput::Shown TouchInput::Wanted(const WindowEvents& proc) const {
  if (!touched_) return Shown::Nothing;
  if (proc.InTextMode()) return Shown::Picker;
  if (proc.ScreenTakesClicks()) return Shown::Nothing;
  return Shown::Play;
}

void TouchInput::Apply(const std::vector<TouchKeyChange>& changes, WindowEvents& proc) {
  for (const TouchKeyChange& c : changes) {
    if (c.down) proc.KeyDown(c.key);
    else proc.KeyUp(c.key);
  }
}

void TouchInput::Refresh(WindowEvents& proc) {
  if (!touched_ && shown_ == Shown::Nothing) return;
  const Shown wanted = Wanted(proc);
  const int size = wanted == Shown::Nothing ? 0 : TouchTargetSize(window_.scale());
  if (wanted == shown_ && size == size_) return;
  // The keys the fingers held go with the controls they were on.
  if (wanted != shown_) Apply(fingers_.ReleaseAll(), proc);
  shown_ = wanted;
  size_ = size;
  switch (wanted) {
    case Shown::Nothing: layout_ = TouchLayout{}; break;
    case Shown::Play: layout_ = PlayControls(size); break;
    case Shown::Picker: layout_ = LetterPickerClearOf(size, TypingRowsTop(), TypingRowsBottom()); break;
  }
  if (!window_.output) return;
  if (wanted == Shown::Nothing) {
    window_.output->ClearOverlay();
    LogLine("touch: controls hidden");
    return;
  }
  const OverlayPicture picture =
      wanted == Shown::Play ? PaintPlayControls(layout_) : PaintLetterPicker(layout_, window_.letters);
  window_.output->ShowOverlay(picture.pixels.data(), picture.opacity.data(), picture.width, picture.height);
  // With where each target's centre lies, for the real-window checks.
  std::string centres;
  for (const TouchButton& b : layout_.buttons) {
    const std::string name = b.label.empty() ? FaceName(b.face, b.hit.key) : b.label;
    centres += " " + name + "=" + std::to_string(b.rect.x + b.rect.width / 2) + "," +
               std::to_string(b.rect.y + b.rect.height / 2);
  }
  LogLine("touch: %s shown, targets of %d frame pixels:%s", wanted == Shown::Play ? "controls" : "letter picker",
          size, centres.c_str());
}

void TouchInput::OtherInput(WindowEvents& proc) {
  if (!touched_) return;
  touched_ = false;
  tapping_.clear();
  Refresh(proc);
}

bool TouchInput::MouseFromTouch(uint32_t mouseWhich, uint32_t timestamp) const {
  if (mouseWhich == SDL_TOUCH_MOUSEID) return true;
  return anyFinger_ && timestamp - lastFingerAt_ < kEmulatedMouseMs;
}

void TouchInput::Finger(const SDL_TouchFingerEvent& f, WindowEvents& proc) {
  anyFinger_ = true;
  lastFingerAt_ = f.timestamp;
  const int64_t id = FingerKey(f);
  if (f.type == SDL_FINGERDOWN && !touched_) {
    touched_ = true;
    Refresh(proc);
  }
  // Over the bars a finger is on nothing of the frame.
  FramePoint at{-1, -1};
  bool onFrame = false;
  if (window_.toFrame) {
    if (const std::optional<FramePoint> p = window_.toFrame(f.x, f.y)) {
      at = *p;
      onFrame = true;
    }
  }
  const TouchHit hit = onFrame && shown_ != Shown::Nothing ? layout_.HitAt(at.x, at.y) : TouchHit{};
  const auto tap = tapping_.find(id);
  switch (f.type) {
    case SDL_FINGERDOWN:
      if (hit.key || shown_ == Shown::Play) {
        LogLine("touch: finger down at %d,%d: key %d at %u ms", at.x, at.y, hit.key,
                MsSinceProcessStart());
        Apply(fingers_.Down(id, hit), proc);
      } else if (onFrame) {
        // A tap: the pointer goes there and clicks, as the mouse would.
        LogLine("touch: tap at %d,%d", at.x, at.y);
        proc.MouseMove(at.x, at.y);
        proc.MouseButtonDown(at.x, at.y);
        tapping_[id] = at.y;
      }
      break;
    case SDL_FINGERMOTION:
      if (fingers_.Knows(id)) Apply(fingers_.Move(id, hit), proc);
      if (tap != tapping_.end() && onFrame && proc.ScreenScrolls()) {
        // The page follows the finger: dragged up, it shows what lies below.
        int& from = tap->second;
        while (std::abs(at.y - from) >= kScrollDragStep) {
          const bool up = at.y < from;
          Apply({{up ? vk::kDown : vk::kUp, true}, {up ? vk::kDown : vk::kUp, false}}, proc);
          from += up ? -kScrollDragStep : kScrollDragStep;
        }
      }
      break;
    case SDL_FINGERUP:
      if (fingers_.Knows(id)) Apply(fingers_.Up(id), proc);
      if (tap != tapping_.end()) {
        tapping_.erase(tap);
        // Nothing stays lit under a finger that has gone.
        if (tapping_.empty()) proc.MouseMove(-1, -1);
      }
      break;
    default: break;
  }
}

}  // namespace fc
