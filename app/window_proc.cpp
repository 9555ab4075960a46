// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_proc.h"

#include <climits>

#include "app/response_screens.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/recording.h"
#include "core/shell_cells.h"
#include "platform/message_box.h"
#include "res/language.h"

namespace fc {

namespace {

struct KeyMapping {
  int virtualKey;
  uint32_t code;
  bool postsRelease;
};

// The game keys. P and Escape share a code with B and C but post no release.
constexpr KeyMapping kKeyTable[] = {
    {vk::kReturn, DOB_SELECT, true}, {vk::kSpace, DOB_SELECT, true},
    {vk::kLeft, DOB_LEFT, true},     {vk::kUp, DOB_UP, true},
    {vk::kRight, DOB_RIGHT, true},   {vk::kDown, DOB_DOWN, true},
    {'A', DOB_KEYA, true},           {'B', DOB_KEYB, true},
    {'P', DOB_KEYB, false},          {'C', DOB_KEYC, true},
    {vk::kEscape, DOB_KEYC, false},
};

const KeyMapping* FindKey(int virtualKey) {
  for (const KeyMapping& k : kKeyTable)
    if (k.virtualKey == virtualKey) return &k;
  return nullptr;
}

uint32_t HeldBit(int virtualKey) {
  switch (virtualKey) {
    case vk::kLeft: return kKeyLeft;
    case vk::kRight: return kKeyRight;
    case vk::kUp: return kKeyUp;
    case vk::kDown: return kKeyDown;
    default: return 0;
  }
}

// A replay takes its keys, pointer and focus from the tape; the window keeps
// only its close button and Y.
bool Replaying() {
  const TapeMode mode = CurrentTapeMode();
  return mode == TapeMode::Replay || mode == TapeMode::Timedemo;
}

constexpr uint32_t kGameThreadWaitMs = 5000;
constexpr uint32_t kPauseAckWaitMs = 500;

}  // namespace

WindowProc::WindowProc(WindowHost& host, GameLink link) : host_(host), link_(std::move(link)) {}

void WindowProc::KeyDown(int virtualKey) {
  // Keys sent to the window while another one has the focus would wait in
  // the held queue and all be played at once when the focus comes back.
  if (closing_) return;
  if (Replaying()) {
    if (virtualKey == 'Y') host_.PostDestroy();
    return;
  }
  if (!focused_) return;
  // The poll reads the physical state, whatever the repeat rule says.
  if (uint32_t bit = HeldBit(virtualKey)) SetHeldKey(bit, true);
  if (textMode_) {
    DOB_PostEventWord(DOB_EVENT_KEYDOWN + static_cast<uint32_t>(virtualKey));
    return;
  }
  if (virtualKey == lastKeyDown_) return;  // auto-repeat
  if (virtualKey == 'Y') {
    host_.PostDestroy();
    return;
  }
  if (const KeyMapping* key = FindKey(virtualKey)) {
    DOB_PostEvent(DOB_EVENT_KEYDOWN, key->code);
    lastKeyDown_ = virtualKey;
  }
}

void WindowProc::KeyUp(int virtualKey) {
  if (closing_ || Replaying() || !focused_) return;
  if (uint32_t bit = HeldBit(virtualKey)) SetHeldKey(bit, false);
  lastKeyDown_ = -1;
  if (const KeyMapping* key = FindKey(virtualKey); key && key->postsRelease)
    DOB_PostEvent(DOB_EVENT_KEYUP, key->code);
}

void WindowProc::FocusLost() {
  if (closing_) return;
  focused_ = false;
  if (!EngineRunning() || holdsGame_ || Replaying()) return;
  // Keys released while we had no focus never report their key-up.
  ClearHeldKeys();
  lastKeyDown_ = -1;
  if (!DOB_PauseAcknowledged() && !textMode_) DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_KEYB);
  BoundCore().hold.WaitUntil(kPauseAckWaitMs, [] { return DOB_PauseAcknowledged(); });
  BoundCore().hold.SetUnfocused(true);
  holdsGame_ = true;
}

void WindowProc::PadRemoved() {
  if (closing_ || !EngineRunning() || holdsGame_) return;
  // The pad's own key-ups were posted as it went; only the pause remains.
  lastKeyDown_ = -1;
  if (!DOB_PauseAcknowledged() && !textMode_) DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_KEYB);
}

void WindowProc::FocusGained() {
  if (closing_) return;
  focused_ = true;
  if (holdsGame_) {
    holdsGame_ = false;
    BoundCore().hold.SetUnfocused(false);
  }
}

void WindowProc::Minimised() {
  if (closing_ || !active_ || minimised_) return;
  minimised_ = true;
  host_.StopPresentTimer();
  UpdateGamePresents();
  BoundCore().hold.SetMinimised(true);
}

void WindowProc::Restored() {
  if (closing_ || !minimised_) return;
  minimised_ = false;
  if (!host_.PresentTimerRunning()) host_.StartPresentTimer();
  UpdateGamePresents();
  BoundCore().hold.SetMinimised(false);
}

void WindowProc::MouseMove(int32_t x, int32_t y) {
  if (closing_ || Replaying()) return;
  if (x == lastMoveX_ && y == lastMoveY_) return;
  lastMoveX_ = x;
  lastMoveY_ = y;
  SetMousePosition(x, y);
  if (link_.mouseHover) link_.mouseHover(x, y);
  host_.SetHandCursor(HandCursor() || (!flagShown_.empty() && flag_.Contains(x, y)));
}

void WindowProc::MouseButtonDown(int32_t x, int32_t y) {
  if (closing_ || Replaying()) return;
  if (!flagShown_.empty() && flag_.Contains(x, y)) {
    // The flag is the window's own: the game sees no click.
    if (link_.nextLanguage) link_.nextLanguage();
    UpdateFlag();
    return;
  }
  SetMousePosition(x, y);
  uint32_t word = link_.mouseClick ? link_.mouseClick(x, y) : 0;
  host_.SetHandCursor(HandCursor());
  if (word == kFeedbackPageWord && link_.feedbackPage) {
    // The game waits, paused, while the player looks at the page.
    FocusLost();
    host_.OpenFeedbackPage();
    if (host_.HasFocus()) FocusGained();
  }
}

void WindowProc::UpdateGamePresents() {
  host_.AllowGamePresents(presentGateOpen_ && !minimised_ && !closing_);
}

void WindowProc::UpdateFlag() {
  // Not on a tape: a recording replays in English, and the reload a flag
  // click makes in the game would not be on it.
  const bool wanted = active_ && !closing_ && CurrentTapeMode() == TapeMode::Off && flag_.loaded() &&
                      link_.mainMenuShown && link_.mainMenuShown();
  const std::string language = wanted ? GameLanguage() : std::string();
  if (language == flagShown_) return;
  flagShown_ = language;
  const uint16_t* pixels = wanted ? flag_.Pixels(language) : nullptr;
  host_.ShowBadge(pixels, flag_.width(), flag_.height(), LanguageFlag::kX, LanguageFlag::kY);
}

void WindowProc::TimerTick() {
  UpdateFlag();
  if (closing_ || !host_.PresentTimerRunning()) return;
  if (!TimedPresent()) {
    host_.StopPresentTimer();
    exitCode_ = 1;
    host_.PostDestroy();
  }
}

bool WindowProc::TimedPresent() {
  if (!presentGateOpen_ || presenting_ || minimised_) return true;
  // The game may be drawing into the back buffer; it is caught only at its
  // hold point, so a busy frame is simply shown on the next request.
  if (!BoundCore().hold.TryHoldForPresent()) return true;
  presenting_ = true;
  std::string error;
  bool ok = host_.PresentFrame(error);
  presenting_ = false;
  BoundCore().hold.EndPresent();
  if (ok && !firstFrameShown_) {
    firstFrameShown_ = true;
    LogLine("first frame presented %u ms after start", MsSinceProcessStart());
    if (link_.firstFrameShown) link_.firstFrameShown();
  }
  if (!ok)
    ShowErrorBox("Flitcatch", Tr("Displaying the next frame failed.\nThe game will now exit.\n") + error);
  return ok;
}

void WindowProc::Message(WindowMessage message) {
  switch (message) {
    case WindowMessage::Ready:
      if (!active_) {
        host_.StartPresentTimer();
        presentGateOpen_ = true;
        UpdateGamePresents();
      }
      active_ = true;
      UpdateFlag();
      break;
    case WindowMessage::TextModeOn: textMode_ = true; break;
    case WindowMessage::TextModeOff: textMode_ = false; break;
    case WindowMessage::PresentRequest: TimerTick(); break;
    case WindowMessage::HoverRecheck:
      if (closing_) break;
      if (link_.hoverRecheck) link_.hoverRecheck();
      host_.SetHandCursor(HandCursor());
      UpdateFlag();
      break;
    case WindowMessage::Destroy: Destroy(); break;
  }
}

void WindowProc::Destroy() {
  if (closing_) return;
  closing_ = true;
  UpdateGamePresents();
  DOB_PostEvent(DOB_EVENT_SYSTEM, DOB_SYS_QUIT);
  host_.StopPresentTimer();
  if (minimised_) minimised_ = false;
  BoundCore().hold.SetMinimised(false);
  if (holdsGame_) {
    holdsGame_ = false;
    BoundCore().hold.SetUnfocused(false);
  }
  if (!EngineShutDown() && link_.waitForGameThread && !link_.waitForGameThread(kGameThreadWaitMs)) {
    WarnLine("flitcatch: the game did not stop within %u ms", kGameThreadWaitMs);
    BoundCore().hold.ReleaseAll();
    if (link_.forceEngineShutdown) link_.forceEngineShutdown();
  }
  host_.QuitLoop(exitCode_);
}

}  // namespace fc
