// The window thread's handling of input and window events: the key table
// with its auto-repeat rule, text mode, the pause on focus loss, the hold
// while minimised, the presentation timer and present gate, mouse hover and
// click through the response screens, and the shutdown sequence. It knows
// nothing of SDL: the window loop (platform/window_sdl.cpp) translates SDL
// events into these calls and implements WindowHost. Window thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/window_messages.h"

namespace fc {

// Windows virtual-key codes, which the game's key table and the raw keys of
// text mode use.
namespace vk {
constexpr int kBack = 8, kTab = 9, kReturn = 13, kShift = 16, kControl = 17, kEscape = 27,
              kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
}  // namespace vk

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
};

// The game side that the window talks to.
struct GameLink {
  // Hover and click on the active response screen (client coordinates).
  // Click returns the word it posted (0 for none).
  std::function<void(int32_t x, int32_t y)> mouseHover;
  std::function<uint32_t(int32_t x, int32_t y)> mouseClick;
  // Waits up to timeoutMs for the game thread to end; true when it ended.
  std::function<bool(uint32_t timeoutMs)> waitForGameThread;
  // Runs the engine shutdown from the window thread (game thread stuck).
  std::function<void()> forceEngineShutdown;
};

class WindowProc {
 public:
  WindowProc(WindowHost& host, GameLink link);

  void KeyDown(int virtualKey);
  void KeyUp(int virtualKey);
  void FocusLost();
  void FocusGained();
  void Minimised();
  void Restored();
  void MouseMove(int32_t x, int32_t y);
  void MouseButtonDown(int32_t x, int32_t y);
  void TimerTick();
  void Message(WindowMessage message);
  void Destroy();

  bool closing() const { return closing_; }
  bool active() const { return active_; }
  bool textMode() const { return textMode_; }
  bool holdsEventLock() const { return !eventLockReleased_; }
  int exitCode() const { return exitCode_; }

 private:
  bool TimedPresent();
  void HoverAtStoredPosition();

  WindowHost& host_;
  GameLink link_;
  bool closing_ = false;
  bool active_ = false;
  bool minimised_ = false;
  bool textMode_ = false;
  bool eventLockReleased_ = true;
  bool presentGateOpen_ = false;  // closed until the game's ready notice
  bool presenting_ = false;
  bool firstFrameShown_ = false;
  int lastKeyDown_ = -1;
  int32_t lastMoveX_ = INT32_MIN, lastMoveY_ = INT32_MIN;
  int exitCode_ = 0;
};

}  // namespace fc
