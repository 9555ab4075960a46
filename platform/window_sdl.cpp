// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "core/engine.h"
#include "core/events.h"
#include "core/frame_fit.h"
#include "core/pad_keys.h"
#include "core/ranked_mutex.h"
#include "core/virtual_keys.h"
#include "core/window_messages.h"
#include "platform/audio_device.h"
#include "platform/browser_page.h"
#include "platform/display_loss.h"
#include "platform/font_face.h"
#include "platform/loop_wait.h"
#include "platform/message_box.h"
#include "platform/screen_colours.h"
#include "platform/shutdown_signals.h"
#include "platform/touch_feed.h"
#include "platform/touch_input.h"
#include "platform/video_output_sdl.h"
#include "platform/web_page.h"
#include "platform/x11_window_place.h"

namespace fc {

namespace {

constexpr uint32_t kPresentIntervalMs = 333;
// Every this many timer presents put up the whole frame (about 3 s).
constexpr uint32_t kRepaintEveryTicks = 9;
// A mode change may take the focus away and give it back: a loss within this
// time of a toggle counts only if the focus is still gone when it ends.
constexpr uint32_t kFocusGuardMs = 1000;
constexpr uint32_t kNoteMs = 1000;
constexpr int kNoteTop = 12;       // frame pixels from the top
constexpr int kNoteCellHeight = 24;
constexpr int kNotePadding = 10;
constexpr int kLetterCellHeight = 40;  // frame pixels, on keys of 56 to 59
constexpr float kLeastBelievableDpi = 50, kMostBelievableDpi = 1000;
// SDL acts on a focus change 200 ms after X reports it.
constexpr uint32_t kDisplayFollowUpMs = 500;

std::optional<PadButton> PadButtonFromSdl(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

// One connected pad: the key each of its buttons holds down (so that the
// release lets go of the key the press gave, even if text mode changed in
// between), and its left stick.
struct Pad {
  SDL_GameController* controller = nullptr;
  std::array<int, SDL_CONTROLLER_BUTTON_MAX> held{};
  StickArrows stick;
  int stickX = 0, stickY = 0;
  uint32_t stickSent = 0;  // bit (arrow key - left arrow) for each arrow the game saw pressed
};

class SdlWindow final : public WindowHost {
 public:
  SdlWindow(std::string feedbackUrl) : feedbackUrl_(std::move(feedbackUrl)) {}
  ~SdlWindow() override { Destroy(); }

  // The window opens hidden: the present path is chosen first, and a GPU
  // renderer may have to make it again as an OpenGL window.
  bool Create(bool fullscreen, bool smooth, std::string& error) {
    SDL_Rect usable{0, 0, kFrameWidth, kFrameHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, kFrameWidth, kFrameHeight};
    // In the browser the canvas keeps the frame's own size, and the page
    // scales it (whole multiples, or smooth).
    const int scale = kInBrowser ? 1 : WindowScaleForDesktop(usable.w, usable.h);
    const uint32_t sizing = kInBrowser ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow("Flitcatch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kFrameWidth * scale,
                               kFrameHeight * scale, SDL_WINDOW_HIDDEN | sizing);
    if (!window_) {
      error = std::string("The window could not be created: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, kFrameWidth / 4, kFrameHeight / 4);
    output_ = CreateVideoOutput(window_, error);
    if (!output_) return false;
    SetSmooth(smooth);
    // A page may go fullscreen only in answer to the player (the page's own
    // keys and button).
    if (fullscreen && !kInBrowser) SetFullscreen(true);
    SDL_ShowWindow(window_);
    // Opened before the game thread starts: fontconfig and the font library
    // are set up here once, never from two threads at a time.
    noteFace_ = FontFace::Open(WindowTextFaceRequest(kNoteCellHeight));
    CreateTouch();
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (arrow_) SDL_SetCursor(arrow_);
    return true;
  }

  void Destroy() {
    for (auto& [id, pad] : pads_)
      if (pad.controller) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    touch_.reset();
    letterFace_.reset();
    noteFace_.reset();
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
    std::lock_guard<RankedMutex> lock(gamePresents_->mutex);
    return PresentLocked(error);
  }

  // ---- presents from the game thread ----
  // Where the output lets any thread present, the game's frame wait puts
  // its frame up itself, and the window thread is not woken for it. One
  // present at a time, from either thread, under the mutex.
  struct GamePresents {
    RankedMutex mutex{LockRank::GamePresents, "game-present mutex"};
    bool allowed = false;
    SdlWindow* window = nullptr;  // null once the window is going
  };
  void StartGamePresents() {
    if (!output_->PresentsFromAnyThread()) return;
    gamePresents_->window = this;
    std::shared_ptr<GamePresents> state = gamePresents_;
    SetGamePresentHook(std::make_shared<const std::function<bool()>>([state] {
      std::lock_guard<RankedMutex> lock(state->mutex);
      if (!state->allowed || !state->window) return false;
      std::string error;
      if (state->window->PresentLocked(error)) return true;
      // The window thread presents from now on, and says what went wrong
      // should it fail there too.
      LogLine("present: the game's own present failed (%s); the window presents", error.c_str());
      state->allowed = false;
      return false;
    }));
  }
  void StopGamePresents() {
    SetGamePresentHook(nullptr);
    std::lock_guard<RankedMutex> lock(gamePresents_->mutex);
    gamePresents_->allowed = false;
    gamePresents_->window = nullptr;
  }
  void AllowGamePresents(bool allowed) override {
    std::lock_guard<RankedMutex> lock(gamePresents_->mutex);
    gamePresents_->allowed = allowed && gamePresents_->window != nullptr;
  }

  bool PresentLocked(std::string& error) {
    if (!presentHook_) return true;
    const uint32_t shownBefore = output_->counters().shown;
    if (!presentHook_(*output_, error)) return false;
    if (!firstShown_ && output_->counters().shown != shownBefore) {
      // On the monotonic clock, so that a launcher's time stamp taken just
      // before exec gives the start-up time as the game sees it
      // (bench/measure-game.sh watches the screen itself).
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
    if constexpr (kInBrowser) {
      if (IsWebAddress(feedbackUrl_)) PageOpenAddress(feedbackUrl_);
    } else {
      std::string why;
      if (!OpenWebPage(feedbackUrl_, why)) WarnLine("flitcatch: %s", why.c_str());
    }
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
  // True when this tick repaints the whole frame.
  bool TimerFired() {
    nextTick_ = SDL_GetTicks() + kPresentIntervalMs;
    return ticks_++ % kRepaintEveryTicks == 0;
  }
  // How long the loop may sleep. A wait that a signal cannot end wakes every
  // 100 ms to look for one; SDL handles the focus changes it defers and the
  // ends of mode changes in its pump, so for a while after input from the
  // display the loop pumps every 100 ms as well; open pads are read in the
  // pump, every 10 ms. Otherwise only the timer and the note set the time.
  int MsToNextTick(bool wakesOnSignals) const {
    const uint32_t now = SDL_GetTicks();
    int32_t wait = wakesOnSignals ? 1000 : 100;
    if (now - lastDisplayInput_ < kDisplayFollowUpMs) wait = std::min(wait, 100);
    if (!pads_.empty() || touchFeed_) wait = std::min(wait, 10);
    if (owedTries_ > 0 && owedTries_ < kOwedTries) wait = std::min(wait, 5);
    if (timerRunning_) wait = std::min(wait, static_cast<int32_t>(nextTick_ - now));
    if (focusLossDeferred_) wait = std::min(wait, static_cast<int32_t>(focusGuardUntil_ - now));
    if (noteShown_) wait = std::min(wait, static_cast<int32_t>(noteUntil_ - now));
    return wait < 0 ? 0 : wait;
  }
  void DisplayInput() { lastDisplayInput_ = SDL_GetTicks(); }

  // A repaint the window owes (an exposed window, the note, a new size)
  // goes up at once, not with the game's next change, which in a still
  // picture may be a while off: a present is tried now and, should the
  // game be in the middle of a frame, every few milliseconds a few times
  // more (then the timer's next present takes it).
  void PresentOwed(WindowEvents& proc) {
    if (!output_->RepaintOwed()) {
      owedTries_ = 0;
      return;
    }
    if (owedTries_ >= kOwedTries) return;
    ++owedTries_;
    proc.TimerTick();
  }

  // ---- fullscreen ----
  bool Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
  bool SetFullscreen(bool on) {
    focusGuardUntil_ = SDL_GetTicks() + kFocusGuardMs;
    if (on && !Fullscreen()) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      WarnLine("flitcatch: fullscreen could not be switched: %s", SDL_GetError());
      return false;
    }
    // With no window manager to do it, the window takes its new place
    // itself; asked for before the window shows (--fullscreen), that makes
    // it the desktop's size from the start.
    SDL_Rect place = windowed_;
    const bool known = !on || SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &place) == 0;
    if (known && place.w > 0 && place.h > 0) PlaceWindowWithoutManager(window_, place.x, place.y, place.w, place.h);
    output_->RepaintNext();
    return true;
  }

  // ---- focus across mode changes ----
  void FocusLost(WindowEvents& proc) {
    if (!SDL_TICKS_PASSED(SDL_GetTicks(), focusGuardUntil_)) {
      focusLossDeferred_ = true;
      return;
    }
    proc.FocusLost();
  }
  void FocusGained(WindowEvents& proc) {
    if (focusLossDeferred_) {
      focusLossDeferred_ = false;  // the loss never reached the game
      return;
    }
    proc.FocusGained();
  }
  void ResizeBegan() { focusGuardUntil_ = SDL_GetTicks() + kFocusGuardMs; }
  void DeferredFocusLossDue(WindowEvents& proc) {
    if (!focusLossDeferred_ || !SDL_TICKS_PASSED(SDL_GetTicks(), focusGuardUntil_)) return;
    focusLossDeferred_ = false;
    if (!HasFocus()) proc.FocusLost();
  }

  // ---- the mouse, mapped to the frame ----
  std::optional<FramePoint> ToFrame(int x, int y) {
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (!output_->DrawableSize(drawableWidth, drawableHeight)) return std::nullopt;
    return WindowToFrame(windowWidth, windowHeight, drawableWidth, drawableHeight,
                         FitFrame(drawableWidth, drawableHeight, smooth_), x, y);
  }
  void SetSmooth(bool smooth) {
    smooth_ = smooth;
    output_->SetSmooth(smooth);
    if constexpr (kInBrowser) PageSetSmooth(smooth);
  }

  // ---- the note and the badge over the frame ----
  // The output lays one picture over the frame; when the sound note and
  // the badge are both up it is the rectangle around the two, with holes
  // (the key colour) between them.
  struct Overlay {
    std::vector<uint16_t> pixels;
    int width = 0, height = 0, x = 0, y = 0;
  };
  void ShowNote(const std::string& text) {
    if (text.empty() || !noteFace_) return;
    const int textWidth = std::max(noteFace_->TextWidth(text.c_str()), 1);
    const int width = std::min(textWidth + 2 * kNotePadding, kFrameWidth);
    const int height = noteFace_->Metrics().height + kNotePadding;
    note_.pixels.assign(size_t(width) * size_t(height), 0x2124);  // a dark grey box
    noteFace_->DrawText(note_.pixels.data(), width, height, width, text.c_str(), (width - textWidth) / 2,
                        kNotePadding / 2, 255, 255, 255);
    note_.width = width;
    note_.height = height;
    note_.x = (kFrameWidth - width) / 2;
    note_.y = kNoteTop;
    noteShown_ = true;
    noteUntil_ = SDL_GetTicks() + kNoteMs;
    ComposeOverlay();
  }
  void NoteDue() {
    if (!noteShown_ || !SDL_TICKS_PASSED(SDL_GetTicks(), noteUntil_)) return;
    noteShown_ = false;
    ComposeOverlay();
  }
  void ShowBadge(const uint16_t* pixels, int width, int height, int x, int y) override {
    badge_ = Overlay{};
    if (pixels && width > 0 && height > 0)
      badge_ = Overlay{std::vector<uint16_t>(pixels, pixels + size_t(width) * size_t(height)), width, height, x, y};
    ComposeOverlay();
  }
  void ComposeOverlay() {
    std::vector<const Overlay*> parts;
    if (noteShown_) parts.push_back(&note_);
    if (badge_.width > 0) parts.push_back(&badge_);
    if (parts.empty()) {
      output_->ClearNote();
      return;
    }
    int left = kFrameWidth, top = kFrameHeight, right = 0, bottom = 0;
    for (const Overlay* p : parts) {
      left = std::min(left, p->x);
      top = std::min(top, p->y);
      right = std::max(right, p->x + p->width);
      bottom = std::max(bottom, p->y + p->height);
    }
    const int width = right - left, height = bottom - top;
    overlayPixels_.assign(size_t(width) * size_t(height), SdlVideoOutput::kNoteHole);
    for (const Overlay* p : parts)
      for (int row = 0; row < p->height; ++row)
        std::copy_n(p->pixels.data() + size_t(row) * size_t(p->width), p->width,
                    overlayPixels_.data() + size_t(p->y - top + row) * size_t(width) + size_t(p->x - left));
    output_->ShowNote(overlayPixels_.data(), width, height, left, top);
  }

  // ---- touch ----
  void CreateTouch() {
    letterFace_ = FontFace::Open(WindowTextFaceRequest(kLetterCellHeight));
    TouchInput::Window touchWindow;
    touchWindow.toFrame = [this](float x, float y) {
      int width = 0, height = 0;
      SDL_GetWindowSize(window_, &width, &height);
      return ToFrame(static_cast<int>(x * float(width)), static_cast<int>(y * float(height)));
    };
    touchWindow.scale = [this] { return TouchScaleNow(); };
    touchWindow.output = output_.get();
    touchWindow.letters = letterFace_.get();
    touch_ = std::make_unique<TouchInput>(std::move(touchWindow));
  }
  TouchScale TouchScaleNow() {
    TouchScale scale;
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (!output_->DrawableSize(drawableWidth, drawableHeight) || windowWidth <= 0) return scale;
    scale.drawablePerPoint = double(drawableWidth) / windowWidth;
    scale.drawablePerFrame = double(FitFrame(drawableWidth, drawableHeight, smooth_).width) / kFrameWidth;
    // Screens that say nothing true of their size give nonsense here; the
    // points decide then.
    float dpi = 0;
    if (SDL_GetDisplayDPI(std::max(SDL_GetWindowDisplayIndex(window_), 0), nullptr, &dpi, nullptr) == 0 &&
        dpi >= kLeastBelievableDpi && dpi <= kMostBelievableDpi)
      scale.drawableDpi = dpi * scale.drawablePerPoint;
    return scale;
  }
  // A frame point as SDL's finger position, 0 to 1 across the window.
  std::pair<float, float> FrameToFinger(int x, int y) {
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (!output_->DrawableSize(drawableWidth, drawableHeight) || windowWidth <= 0 || windowHeight <= 0) return {0, 0};
    const FrameRect fit = FitFrame(drawableWidth, drawableHeight, smooth_);
    const double px = fit.x + (x + 0.5) * fit.width / kFrameWidth, py = fit.y + (y + 0.5) * fit.height / kFrameHeight;
    return {float(px / drawableWidth), float(py / drawableHeight)};
  }
  void PumpTouchFeed() {
    if (touchFeed_) touchFeed_->Pump([this](int x, int y) { return FrameToFinger(x, y); });
  }
  std::unique_ptr<TouchInput> touch_;
  std::unique_ptr<TouchFeed> touchFeed_ = TouchFeed::FromEnvironment();

  // ---- game controllers ----
  std::map<int32_t, Pad> pads_;
  // Keys the shell took whose release must not reach the game either.
  std::set<int32_t> swallowedKeyUps_;
  std::function<std::string(ShellKey)> soundKey_;
  std::function<void(bool)> fullscreenChanged_;

  std::function<bool(VideoOutput&, std::string&)> presentHook_;

  // What reached the screen, logged every few seconds for the measuring
  // script (bench/measure-game.sh): frames the game finished, presents that
  // showed something, rows uploaded and window pixels converted.
  struct PresentStats {
    uint32_t since = 0;
    uint64_t frames = 0;  // the frame-wait count then
    SdlVideoOutput::Counters output;
  };
  // "[fc] audio callbacks N late M" every 5 s of running audio, with
  // FLITCATCH_TRACE set (the page's ?trace=1).
  void TraceAudioWhenDue() {
    constexpr uint32_t kTraceIntervalMs = 5000;
    if (!TraceLinesOn()) return;
    const AudioDevice::Figures f = AudioDevice::CallbackFigures();
    const uint32_t now = SDL_GetTicks();
    if (f.callbacks == 0) {
      audioTraceSince_ = 0;
      return;
    }
    if (audioTraceSince_ == 0) audioTraceSince_ = now;
    if (now - audioTraceSince_ < kTraceIntervalMs) return;
    audioTraceSince_ = now;
    TraceLine("[fc] audio callbacks %llu late %llu", static_cast<unsigned long long>(f.callbacks),
              static_cast<unsigned long long>(f.late));
  }

  void LogStatsWhenDue() {
    constexpr uint32_t kStatsIntervalMs = 5000;
    const uint32_t now = SDL_GetTicks();
    const uint64_t frames = FrameWaitCount();
    if (stats_.since == 0) stats_ = PresentStats{now, frames, output_->counters()};
    if (now - stats_.since < kStatsIntervalMs) return;
    const SdlVideoOutput::Counters& c = output_->counters();
    LogLine("present: %u frames, %u shown, %llu rows, %llu pixels converted in %u ms",
            unsigned(frames - stats_.frames), c.shown - stats_.output.shown,
            static_cast<unsigned long long>(c.rows - stats_.output.rows),
            static_cast<unsigned long long>(c.pixels - stats_.output.pixels), now - stats_.since);
    stats_ = PresentStats{now, frames, c};
  }

 private:
  std::string feedbackUrl_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlVideoOutput> output_;
  std::shared_ptr<GamePresents> gamePresents_ = std::make_shared<GamePresents>();
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool timerRunning_ = false;
  uint32_t nextTick_ = 0;
  uint32_t ticks_ = 0;  // timer presents so far
  bool quit_ = false;
  int exitCode_ = 0;
  PresentStats stats_;
  bool firstShown_ = false;
  bool smooth_ = false;
  uint32_t focusGuardUntil_ = 0;
  SDL_Rect windowed_{};  // where the window goes back to from fullscreen
  bool focusLossDeferred_ = false;
  std::unique_ptr<FontFace> noteFace_;
  std::unique_ptr<FontFace> letterFace_;  // the letter picker's
  Overlay note_;
  Overlay badge_;
  std::vector<uint16_t> overlayPixels_;
  bool noteShown_ = false;
  uint32_t noteUntil_ = 0;
  uint32_t lastDisplayInput_ = 0;
  uint32_t audioTraceSince_ = 0;
  static constexpr int kOwedTries = 10;
  int owedTries_ = 0;
};

// Xlib reads the locale's whole compose table (thousands of lines, a good
// part of the start-up) when SDL opens its input method. The game takes raw
// keys only, never composed text, so the table is left empty for our own
// process; children (the browser of the feedback page) get the variable as
// it was.
bool InitVideoWithoutComposeTable() {
  const bool own = std::getenv("XCOMPOSEFILE") == nullptr &&
                   VideoThroughXlib(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"));
  if (own) setenv("XCOMPOSEFILE", "/dev/null", 0);
  const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  // Without pads the game still plays: the keyboard is enough.
  if (started && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    LogLine("pads: game controllers unavailable: %s", SDL_GetError());
  if (own) unsetenv("XCOMPOSEFILE");
  return started;
}

void PadKey(WindowEvents& proc, int key, bool down) {
  if (!key) return;
  if (down) proc.KeyDown(key);
  else proc.KeyUp(key);
}

// Lets go of every key a pad holds.
void ReleasePad(Pad& pad, WindowEvents& proc) {
  for (int& key : pad.held) {
    PadKey(proc, key, false);
    key = 0;
  }
  for (const PadKeyChange& c : pad.stick.ReleaseAll())
    if (pad.stickSent & (1u << (c.key - vk::kLeft))) PadKey(proc, c.key, c.down);
  pad.stickSent = 0;
}

void DispatchPad(const SDL_Event& e, SdlWindow& window, WindowEvents& proc) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
      if (!controller) {
        LogLine("pads: pad %d could not be opened: %s", e.cdevice.which, SDL_GetError());
        break;
      }
      const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      Pad& pad = window.pads_[id];
      if (pad.controller && pad.controller != controller) SDL_GameControllerClose(pad.controller);
      pad.controller = controller;
      const char* name = SDL_GameControllerName(controller);
      LogLine("pads: %s connected", name ? name : "a pad");
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = window.pads_.find(e.cdevice.which);
      if (it != window.pads_.end()) {
        ReleasePad(it->second, proc);
        if (it->second.controller) SDL_GameControllerClose(it->second.controller);
        window.pads_.erase(it);
      }
      LogLine("pads: a pad was removed");
      proc.PadRemoved();
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) break;
      const std::optional<PadButton> button = PadButtonFromSdl(e.cbutton.button);
      if (!button) break;
      int& held = window.pads_[e.cbutton.which].held[e.cbutton.button];
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        if (held) break;
        held = PadButtonKey(*button, proc.InTextMode());
        PadKey(proc, held, true);
      } else {
        PadKey(proc, held, false);
        held = 0;
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad& pad = window.pads_[e.caxis.which];
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.stickX = e.caxis.value;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad.stickY = e.caxis.value;
      else break;
      // Arrows mean nothing to name entry, whose letters come from the
      // keyboard; a release goes out only for a press that went out.
      for (const PadKeyChange& c : pad.stick.Move(pad.stickX, pad.stickY)) {
        const uint32_t bit = 1u << (c.key - vk::kLeft);
        if (c.down && proc.InTextMode()) continue;
        if (!c.down && !(pad.stickSent & bit)) continue;
        pad.stickSent = c.down ? pad.stickSent | bit : pad.stickSent & ~bit;
        PadKey(proc, c.key, c.down);
      }
      break;
    }
    default: break;
  }
}

// The keys the window answers itself; true when the key was one of them.
bool ShellKeyDown(const SDL_KeyboardEvent& key, SdlWindow& window, const WindowEvents& proc) {
  const ShellKey shell = ShellKeyFor(key.keysym.sym, key.keysym.mod, proc.InTextMode());
  if (shell == ShellKey::None) return false;
  window.swallowedKeyUps_.insert(key.keysym.sym);
  if (shell == ShellKey::ToggleFullscreen) {
    // The page switches fullscreen itself, in its own handler of the same
    // key: a browser allows it only there.
    if (key.repeat || kInBrowser) return true;
    const bool on = !window.Fullscreen();
    if (window.SetFullscreen(on) && window.fullscreenChanged_) window.fullscreenChanged_(on);
    return true;
  }
  if (shell == ShellKey::ToggleMute && key.repeat) return true;
  if (window.soundKey_) window.ShowNote(window.soundKey_(shell));
  return true;
}

void Dispatch(const SDL_Event& e, SdlWindow& window, WindowEvents& proc) {
  switch (e.type) {
    case SDL_QUIT:
      proc.Destroy();
      break;
    case SDL_KEYDOWN: {
      window.touch_->OtherInput(proc);
      if (ShellKeyDown(e.key, window, proc)) break;
      // While a name is typed, a key under Ctrl or the logo key is a
      // shortcut (Ctrl+M for the sound), not a letter of the name.
      if (proc.InTextMode() && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
        window.swallowedKeyUps_.insert(e.key.keysym.sym);
        break;
      }
      int key = VirtualKeyFromSdl(e.key.keysym.sym);
      if (key) proc.KeyDown(key);
      break;
    }
    case SDL_KEYUP: {
      if (window.swallowedKeyUps_.erase(e.key.keysym.sym)) break;
      int key = VirtualKeyFromSdl(e.key.keysym.sym);
      if (key) proc.KeyUp(key);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (window.touch_->MouseFromTouch(e.motion.which, e.motion.timestamp)) break;
      window.touch_->OtherInput(proc);
      // Over the bars the pointer is over no region of the frame.
      const std::optional<FramePoint> p = window.ToFrame(e.motion.x, e.motion.y);
      proc.MouseMove(p ? p->x : -1, p ? p->y : -1);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (window.touch_->MouseFromTouch(e.button.which, e.button.timestamp)) break;
      window.touch_->OtherInput(proc);
      if (e.button.button == SDL_BUTTON_LEFT) {
        const std::optional<FramePoint> p = window.ToFrame(e.button.x, e.button.y);
        if (p) proc.MouseButtonDown(p->x, p->y);
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      // A pressed button or a leaning stick, not a resting stick's noise.
      if (e.type == SDL_CONTROLLERBUTTONDOWN ||
          (e.type == SDL_CONTROLLERAXISMOTION && std::abs(e.caxis.value) >= StickArrows::kPressAt))
        window.touch_->OtherInput(proc);
      DispatchPad(e, window, proc);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      window.touch_->Finger(e.tfinger, proc);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: window.FocusLost(proc); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: window.FocusGained(proc); break;
        case SDL_WINDOWEVENT_MINIMIZED: proc.Minimised(); break;
        case SDL_WINDOWEVENT_HIDDEN:
          // A hidden tab pauses the game, as a window that loses the focus.
          if (kInBrowser) window.FocusLost(proc);
          else proc.Minimised();
          break;
        case SDL_WINDOWEVENT_SHOWN:
          if (kInBrowser && window.HasFocus()) window.FocusGained(proc);
          [[fallthrough]];
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_EXPOSED:
          // What the window showed may be gone: the next present repaints it all.
          window.output().RepaintNext();
          proc.Restored();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // Maximising or a mode change may also move the focus around.
          window.ResizeBegan();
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

bool VideoThroughXlib(const char* videoDriver, const char* display) {
  if (!videoDriver || !*videoDriver) return display && *display;
  const std::string first = std::string(videoDriver).substr(0, std::strcspn(videoDriver, ","));
  return SDL_strcasecmp(first.c_str(), "x11") == 0;
}

constexpr int kDisplayRetries = 3;
constexpr uint32_t kDisplayRetryDelayMs = 250;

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
  // A touch is the touch layer's alone (platform/touch_input.h): SDL would
  // click a second time with a mouse made from it.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  InstallShutdownSignals();
  // No SDL timer: the loop keeps its own deadline, and SDL's timer thread
  // would only sit there.
  bool started = InitVideoWithoutComposeTable();
  // A display that is named but did not answer (an X server still starting,
  // or one busy with many new clients) gets a few more tries before the game
  // gives up on it.
  const bool displayNamed = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  for (int retry = 0; retry < kDisplayRetries && displayNamed && !(started && VisibleVideoDriver()); ++retry) {
    if (started) SDL_Quit();
    SDL_Delay(kDisplayRetryDelayMs);
    started = InitVideoWithoutComposeTable();
  }
  if (!started) {
    ShowErrorBox("Flitcatch", std::string("The display could not be opened: ") + SDL_GetError());
    return 1;
  }
  // After SDL's own set-up, so that ours is the handler that stays.
  InstallDisplayLossExit();
  if (!VisibleVideoDriver()) {
    // Without a display SDL falls back to a driver that shows nothing, and
    // the game would run on with nobody able to see or end it.
    WarnLine("flitcatch: no display to open a window on (set DISPLAY or WAYLAND_DISPLAY, "
             "or SDL_VIDEODRIVER to choose a driver)");
    SDL_Quit();
    return 1;
  }
  // A screen of 256 colours has no window format for the game at all; the
  // player learns why, and what to change, before a window is tried.
  SDL_DisplayMode desktop{};
  int screenBits = SDL_GetDesktopDisplayMode(0, &desktop) == 0 ? int(SDL_BITSPERPIXEL(desktop.format)) : 0;
  const char* videoDriver = SDL_GetCurrentVideoDriver();
  if (screenBits == 0 && videoDriver && std::string(videoDriver) == "x11") screenBits = X11ScreenDepth();
  const std::string tooFew = TooFewColoursMessage(screenBits);
  if (!tooFew.empty()) {
    ShowErrorBox("Flitcatch", tooFew);
    SDL_Quit();
    return 0;
  }
  int status = 0;
  {
    SdlWindow window(feedbackUrl);
    std::string error;
    window.soundKey_ = callbacks.soundKey;
    window.fullscreenChanged_ = callbacks.fullscreenChanged;
    if (!window.Create(callbacks.fullscreen, callbacks.smooth, error)) {
      ShowErrorBox("Flitcatch", error);
      window.Destroy();
      SDL_Quit();
      return 1;
    }
    window.presentHook_ = callbacks.present;
    // Shared with the waker: a poster that copied it just before the loop
    // ends still wakes a live object.
    const std::shared_ptr<LoopWait> wait = LoopWait::For(window.window());
    SetWindowMessageWaker([wait] { wait->Wake(); });
    std::unique_ptr<WindowEvents> events;
    if (callbacks.makeEvents) events = callbacks.makeEvents(window);
    window.StartGamePresents();
    if (!events || !callbacks.start || !callbacks.start(window.output())) {
      window.StopGamePresents();
      SetWindowMessageWaker(nullptr);
      window.Destroy();
      SDL_Quit();
      return 1;
    }
    WindowEvents& proc = *events;
    // A wake-up for a window message (a present request each frame) pumps
    // nothing: the events SDL has queued already are taken without asking
    // the display for more.
    LoopWait::Woken woken = LoopWait::Woken::Display;
    while (!window.quit()) {
      if (woken != LoopWait::Woken::Message) SDL_PumpEvents();
      if (woken == LoopWait::Woken::Display) window.DisplayInput();
      window.PumpTouchFeed();
      SDL_Event e;
      while (!window.quit() && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        if (e.type != wait->WakeEventType()) Dispatch(e, window, proc);
      for (WindowMessage m : TakeWindowMessages()) {
        if (window.quit()) break;
        proc.Message(m);
      }
      window.LogStatsWhenDue();
      window.TraceAudioWhenDue();
      window.touch_->Refresh(proc);
      window.DeferredFocusLossDue(proc);
      window.NoteDue();
      if (!window.quit() && window.timerDue()) {
        // The timer puts up what changed, and now and then the whole frame
        // whether it changed or not, should the window have lost what it
        // showed without saying so.
        if (window.TimerFired()) window.output().RepaintNext();
        proc.TimerTick();
      }
      if (!window.quit()) window.PresentOwed(proc);
      if (!window.quit() && PendingShutdownSignal() != 0) proc.Destroy();
      if (!window.quit()) woken = wait->Wait(window.MsToNextTick(wait->WakesOnSignals()));
    }
    status = window.exitCode();
    window.StopGamePresents();
    SetWindowMessageWaker(nullptr);
    if (callbacks.finish) callbacks.finish();
    window.Destroy();
  }
  SDL_Quit();
  return status;
}

}  // namespace fc
