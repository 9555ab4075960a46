// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window thread's handling of input and window events: the key table
// with its auto-repeat rule, text mode, the pause on focus loss, the hold
// while minimised, the presentation timer and present gate, mouse hover and
// click through the response screens, and the shutdown sequence. It knows
// nothing of SDL: the window loop (platform/window_sdl.cpp) translates SDL
// events into these calls (core/window_events.h) and implements WindowHost.
// Window thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/virtual_keys.h"
#include "core/window_events.h"
#include "core/window_messages.h"
#include "app/language_flag.h"

namespace fc {

// The game side that the window talks to.
struct GameLink {
  // Hover and click on the active response screen (client coordinates).
  // Click returns the word it posted (0 for none).
  std::function<void(int32_t x, int32_t y)> mouseHover;
  // The cursor for a new mask under the resting pointer (no hover word).
  std::function<void()> hoverRecheck;
  std::function<uint32_t(int32_t x, int32_t y)> mouseClick;
  // Waits up to timeoutMs for the game thread to end; true when it ended.
  std::function<bool(uint32_t timeoutMs)> waitForGameThread;
  // Runs the engine shutdown from the window thread (game thread stuck).
  std::function<void()> forceEngineShutdown;
  // Whether the feedback sign has a page to open; without one it is inert.
  bool feedbackPage = false;
  // Whether the active response screen has regions to click, and whether
  // it is the help pages'.
  std::function<bool()> screenTakesClicks;
  std::function<bool()> screenScrolls;
  // The first frame (the menu's) has been presented. Window thread.
  std::function<void()> firstFrameShown;
  // Whether the main menu is up (its mouse mask is active): the language
  // flag shows only there.
  std::function<bool()> mainMenuShown;
  // The flag was clicked: on to the next language, remembered.
  std::function<void()> nextLanguage;
};

class WindowProc : public WindowEvents {
 public:
  WindowProc(WindowHost& host, GameLink link);

  void KeyDown(int virtualKey) override;
  void KeyUp(int virtualKey) override;
  void FocusLost() override;
  void FocusGained() override;
  void Minimised() override;
  void Restored() override;
  void MouseMove(int32_t x, int32_t y) override;
  void MouseButtonDown(int32_t x, int32_t y) override;
  void TimerTick() override;
  void Message(WindowMessage message) override;
  void Destroy() override;
  void PadRemoved() override;
  bool InTextMode() const override { return textMode_; }
  bool ScreenTakesClicks() const override { return link_.screenTakesClicks && link_.screenTakesClicks(); }
  bool ScreenScrolls() const override { return link_.screenScrolls && link_.screenScrolls(); }

  bool closing() const { return closing_; }
  bool active() const { return active_; }
  bool textMode() const { return textMode_; }
  bool holdsGameUnfocused() const { return holdsGame_; }
  int exitCode() const { return exitCode_; }

 private:
  bool TimedPresent();
  // Shows, changes or takes away the language flag as the menu and the
  // language stand now.
  void UpdateFlag();

  WindowHost& host_;
  GameLink link_;
  bool closing_ = false;
  bool active_ = false;
  // Until told otherwise the window has the focus (a desktop without a
  // window manager never says).
  bool focused_ = true;
  bool minimised_ = false;
  bool textMode_ = false;
  // The game is held at the hold gate for a focus loss.
  bool holdsGame_ = false;
  // Tells the window whether the game may present from its frame wait.
  void UpdateGamePresents();
  bool presentGateOpen_ = false;  // closed until the game's ready notice
  bool presenting_ = false;
  bool firstFrameShown_ = false;
  int lastKeyDown_ = -1;
  int32_t lastMoveX_ = INT32_MIN, lastMoveY_ = INT32_MIN;
  int exitCode_ = 0;
  LanguageFlag flag_;
  std::string flagShown_;  // the language whose flag is up, or empty
};

}  // namespace fc
