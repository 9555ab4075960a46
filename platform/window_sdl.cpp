#include "platform/window_sdl.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/engine.h"
#include "core/virtual_keys.h"
#include "core/window_messages.h"
#include "platform/message_box.h"
#include "platform/shutdown_signals.h"
#include "platform/video_output_sdl.h"

namespace fc {

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;
constexpr uint32_t kPresentIntervalMs = 333;

class SdlWindow final : public WindowHost {
 public:
  SdlWindow(std::string feedbackUrl) : feedbackUrl_(std::move(feedbackUrl)) {}
  ~SdlWindow() override { Destroy(); }

  // The window opens hidden: the present path is chosen first, and a GPU
  // renderer may have to make it again as an OpenGL window.
  bool Create(std::string& error) {
    window_ = SDL_CreateWindow("Flitcatch", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               kClientWidth, kClientHeight, SDL_WINDOW_HIDDEN);
    if (!window_) {
      error = std::string("The window could not be created: ") + SDL_GetError();
      return false;
    }
    output_ = CreateVideoOutput(window_, error);
    if (!output_) return false;
    SDL_ShowWindow(window_);
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (arrow_) SDL_SetCursor(arrow_);
    return true;
  }

  void Destroy() {
    output_.reset();
    if (arrow_) SDL_FreeCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
    arrow_ = hand_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  SDL_Window* window() { return window_; }
  SdlVideoOutput& output() { return *output_; }

  // WindowHost
  void StartPresentTimer() override {
    timerRunning_ = true;
    nextTick_ = SDL_GetTicks() + kPresentIntervalMs;
  }
  void StopPresentTimer() override { timerRunning_ = false; }
  bool PresentTimerRunning() override { return timerRunning_; }
  bool PresentFrame(std::string& error) override {
    if (!presentHook_) return true;
    const uint32_t shownBefore = output_->counters().shown;
    if (!presentHook_(*output_, error)) return false;
    if (!firstShown_ && output_->counters().shown != shownBefore) {
      // On the monotonic clock, so that a launcher's time stamp taken just
      // before exec gives the start-up time (bench/measure-game.sh).
      firstShown_ = true;
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      LogLine("present: first frame on screen at %.1f ms of the monotonic clock",
              std::chrono::duration<double, std::milli>(now).count());
    }
    return true;
  }
  void PostDestroy() override { PostWindowMessage(WindowMessage::Destroy); }
  void SetHandCursor(bool hand) override {
    SDL_Cursor* c = hand ? hand_ : arrow_;
    if (c && c != SDL_GetCursor()) SDL_SetCursor(c);
  }
  void OpenFeedbackPage() override {
    // Never through a shell: SDL hands the fixed address to the desktop.
    if (SDL_OpenURL(feedbackUrl_.c_str()) != 0)
      WarnLine("flitcatch: could not open %s: %s", feedbackUrl_.c_str(), SDL_GetError());
  }
  bool HasFocus() override {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }
  void QuitLoop(int exitCode) override {
    quit_ = true;
    exitCode_ = exitCode;
  }

  bool quit() const { return quit_; }
  int exitCode() const { return exitCode_; }
  bool timerDue() const { return timerRunning_ && SDL_TICKS_PASSED(SDL_GetTicks(), nextTick_); }
  void TimerFired() { nextTick_ = SDL_GetTicks() + kPresentIntervalMs; }
  int MsToNextTick() const {
    if (!timerRunning_) return 100;
    int32_t d = static_cast<int32_t>(nextTick_ - SDL_GetTicks());
    return d < 0 ? 0 : d;
  }

  std::function<bool(VideoOutput&, std::string&)> presentHook_;

  // What reached the screen, logged every few seconds for the measuring
  // script (bench/measure-game.sh): frames the game finished, presents that
  // showed something, and rows uploaded.
  struct PresentStats {
    uint32_t since = 0, frames = 0;
    SdlVideoOutput::Counters output;
  };
  void CountFrameRequest() { ++stats_.frames; }
  void LogStatsWhenDue() {
    constexpr uint32_t kStatsIntervalMs = 5000;
    const uint32_t now = SDL_GetTicks();
    if (stats_.since == 0) stats_.since = now;
    if (now - stats_.since < kStatsIntervalMs) return;
    const SdlVideoOutput::Counters& c = output_->counters();
    LogLine("present: %u frames, %u shown, %llu rows in %u ms", stats_.frames, c.shown - stats_.output.shown,
            static_cast<unsigned long long>(c.rows - stats_.output.rows), now - stats_.since);
    stats_ = PresentStats{now, 0, c};
  }

 private:
  std::string feedbackUrl_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlVideoOutput> output_;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool timerRunning_ = false;
  uint32_t nextTick_ = 0;
  bool quit_ = false;
  int exitCode_ = 0;
  PresentStats stats_;
  bool firstShown_ = false;
};

uint32_t g_wakeEvent = 0;

// Xlib reads the locale's whole compose table (thousands of lines, a good
// part of the start-up) when SDL opens its input method. The game takes raw
// keys only, never composed text, so the table is left empty for our own
// process; children (the browser of the feedback page) get the variable as
// it was.
bool InitVideoWithoutComposeTable() {
  const bool own = std::getenv("XCOMPOSEFILE") == nullptr;
  if (own) setenv("XCOMPOSEFILE", "/dev/null", 0);
  const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (own) unsetenv("XCOMPOSEFILE");
  return started;
}

void Dispatch(const SDL_Event& e, SdlWindow& window, WindowEvents& proc) {
  switch (e.type) {
    case SDL_QUIT:
      proc.Destroy();
      break;
    case SDL_KEYDOWN: {
      int key = VirtualKeyFromSdl(e.key.keysym.sym);
      if (key) proc.KeyDown(key);
      break;
    }
    case SDL_KEYUP: {
      int key = VirtualKeyFromSdl(e.key.keysym.sym);
      if (key) proc.KeyUp(key);
      break;
    }
    case SDL_MOUSEMOTION:
      proc.MouseMove(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) proc.MouseButtonDown(e.button.x, e.button.y);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: proc.FocusLost(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: proc.FocusGained(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: proc.Minimised(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
          // What the window showed may be gone: the next present repaints it all.
          window.output().RepaintNext();
          proc.Restored();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // SDL makes the window surface anew at a new size; a renderer
          // follows by itself and only has to draw again.
          std::string error;
          if (window.output().IsGpu())
            window.output().RepaintNext();
          else
            window.output().Reset(error);
          break;
        }
        case SDL_WINDOWEVENT_CLOSE: proc.Destroy(); break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: {
      // The images live in our own memory; only the renderer and its texture
      // need making again.
      std::string error;
      if (!window.output().Reset(error)) {
        ShowErrorBox("Flitcatch", error);
        proc.Destroy();
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

int VirtualKeyFromSdl(int32_t sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  switch (sym) {
    case SDLK_BACKSPACE: return vk::kBack;
    case SDLK_TAB: return vk::kTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vk::kReturn;
    case SDLK_ESCAPE: return vk::kEscape;
    case SDLK_SPACE: return vk::kSpace;
    case SDLK_LEFT: return vk::kLeft;
    case SDLK_UP: return vk::kUp;
    case SDLK_RIGHT: return vk::kRight;
    case SDLK_DOWN: return vk::kDown;
    case SDLK_DELETE: return vk::kDelete;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::kShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::kControl;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    default: return 0;
  }
}

bool VisibleVideoDriver() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return true;  // whatever was asked for explicitly
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string name = driver;
  return name != "offscreen" && name != "dummy" && name != "evdev";
}

int RunSdlWindow(WindowCallbacks callbacks, const std::string& feedbackUrl) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Our own handlers cover SIGHUP too and reach the same shutdown.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallShutdownSignals();
  // No SDL timer: the loop keeps its own deadline, and SDL's timer thread
  // would only sit there.
  const bool started = InitVideoWithoutComposeTable();
  if (!started) {
    ShowErrorBox("Flitcatch", std::string("The display could not be opened: ") + SDL_GetError());
    return 1;
  }
  if (!VisibleVideoDriver()) {
    // Without a display SDL falls back to a driver that shows nothing, and
    // the game would run on with nobody able to see or end it.
    WarnLine("flitcatch: no display to open a window on (set DISPLAY or WAYLAND_DISPLAY, "
             "or SDL_VIDEODRIVER to choose a driver)");
    SDL_Quit();
    return 1;
  }
  int status = 0;
  {
    SdlWindow window(feedbackUrl);
    std::string error;
    if (!window.Create(error)) {
      ShowErrorBox("Flitcatch", error);
      window.Destroy();
      SDL_Quit();
      return 1;
    }
    window.presentHook_ = callbacks.present;
    g_wakeEvent = SDL_RegisterEvents(1);
    SetWindowMessageWaker([] {
      SDL_Event e{};
      e.type = g_wakeEvent;
      SDL_PushEvent(&e);
    });
    std::unique_ptr<WindowEvents> events;
    if (callbacks.makeEvents) events = callbacks.makeEvents(window);
    if (!events || !callbacks.start || !callbacks.start(window.output())) {
      SetWindowMessageWaker(nullptr);
      window.Destroy();
      SDL_Quit();
      return 1;
    }
    WindowEvents& proc = *events;
    while (!window.quit()) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, window.MsToNextTick())) {
        if (e.type != g_wakeEvent) Dispatch(e, window, proc);
        while (!window.quit() && SDL_PollEvent(&e))
          if (e.type != g_wakeEvent) Dispatch(e, window, proc);
      }
      for (WindowMessage m : TakeWindowMessages()) {
        if (window.quit()) break;
        if (m == WindowMessage::PresentRequest) window.CountFrameRequest();
        proc.Message(m);
      }
      window.LogStatsWhenDue();
      if (!window.quit() && window.timerDue()) {
        window.TimerFired();
        // The timer shows the frame whether it changed or not.
        window.output().RepaintNext();
        proc.TimerTick();
      }
      if (!window.quit() && PendingShutdownSignal() != 0) proc.Destroy();
    }
    status = window.exitCode();
    SetWindowMessageWaker(nullptr);
    if (callbacks.finish) callbacks.finish();
    window.Destroy();
  }
  SDL_Quit();
  return status;
}

}  // namespace fc
