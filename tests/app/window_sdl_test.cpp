// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The SDL window loop driving the window procedure, on the dummy video
// driver: SDL key and mouse events become the game's event words, frames
// reach the output, and closing the window ends the loop after the game
// thread stops.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "app/window_proc.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/frame_fit.h"
#include "core/touch_keys.h"
#include "core/virtual_keys.h"
#include "core/window_messages.h"
#include "platform/shutdown_signals.h"
#include "platform/window_sdl.h"

namespace fc {
namespace {

void PushKey(uint32_t type, SDL_Keycode sym, bool repeat = false, uint16_t mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  SDL_PushEvent(&e);
}

void PushTap(SDL_Keycode sym, uint16_t mod = 0) {
  PushKey(SDL_KEYDOWN, sym, false, mod);
  PushKey(SDL_KEYUP, sym, false, mod);
}

constexpr int32_t kPadId = 5;  // a pad the test invents; nothing is opened

void PushPadButton(uint8_t button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = kPadId;
  e.cbutton.button = button;
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

void PushPadTap(uint8_t button) {
  PushPadButton(button, true);
  PushPadButton(button, false);
}

void PushStick(uint8_t axis, int16_t value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = kPadId;
  e.caxis.axis = axis;
  e.caxis.value = value;
  SDL_PushEvent(&e);
}

void PushPadRemoved() {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = kPadId;
  SDL_PushEvent(&e);
}

// A finger at a point of the frame, which the dummy driver's window shows
// at its own size.
void PushFinger(uint32_t type, SDL_FingerID finger, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = (float(x) + 0.5f) / 640.0f;
  e.tfinger.y = (float(y) + 0.5f) / 480.0f;
  e.tfinger.timestamp = SDL_GetTicks();
  SDL_PushEvent(&e);
}

// The centre of a play control, at the size the dummy window gets (it
// knows no dpi: 48 points).
FramePoint ControlCentre(TouchButton::Face face) {
  for (const TouchButton& b : PlayControls(TouchTargetSize(TouchScale{})).buttons)
    if (b.face == face) return {b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2};
  return {-1, -1};
}

void PushWindowEvent(uint8_t event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// The game side of a scripted run: takes the words the window posts, a
// frame at a time.
struct GameSide {
  std::vector<DobEvent> words;
  // Takes words until `word` has come; false when it did not within the
  // frames.
  bool CollectUntil(DobEvent word, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      DobEvent e = DOB_WaitFrame();
      if (!e) continue;
      words.push_back(e);
      if (e == word) return true;
    }
    return false;
  }
};

struct ScriptRun {
  std::vector<ShellKey> soundKeys;
  int status = -1;
};

// Runs the window loop with the script on the game thread, then closes the
// window.
ScriptRun RunScript(const std::function<void(GameSide&)>& script,
                    const std::function<void(GameLink&)>& setUpLink = nullptr) {
  ResetEventsForTest();
  ScopedCoreParts core(nullptr);  // a fresh hold point
  ScriptRun run;
  std::promise<void> gameDone;
  std::future<void> gameEnded = gameDone.get_future();
  std::thread game;
  std::vector<uint16_t> frame(640 * 480, 0x07E0);
  WindowCallbacks cb;
  cb.start = [&](VideoOutput&) {
    game = std::thread([&] {
      StartGameClock();
      DOB_NotifyReady();
      GameSide side;
      script(side);
      SDL_Event q{};
      q.type = SDL_QUIT;
      SDL_PushEvent(&q);
      side.CollectUntil(kQuitEvent);
      SetEngineRunning(false);
      gameDone.set_value();
    });
    return true;
  };
  cb.present = [&](VideoOutput& out, std::string& error) {
    const RowBand all{0, 480};
    return out.Present(FrameView{frame.data(), 640, 480, 1280}, &all, 1, error);
  };
  cb.soundKey = [&](ShellKey key) {
    run.soundKeys.push_back(key);
    return std::string("Volume 50 %");
  };
  GameLink link;
  link.waitForGameThread = [&](uint32_t ms) {
    return gameEnded.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
  };
  if (setUpLink) setUpLink(link);
  cb.makeEvents = [&](WindowHost& host) { return std::make_unique<WindowProc>(host, link); };
  run.status = RunSdlWindow(cb, "https://flitcatch.example/");
  game.join();
  return run;
}

constexpr DobEvent Down(uint32_t code) { return DOB_EVENT_KEYDOWN | code; }
constexpr DobEvent Up(uint32_t code) { return DOB_EVENT_KEYUP | code; }

TEST(SdlWindow, InputBecomesEventWordsAndCloseEndsTheLoop) {
  ResetEventsForTest();
  ScopedCoreParts core(nullptr);  // a fresh hold point
  std::vector<DobEvent> words;
  std::promise<void> gameDone;
  std::future<void> gameEnded = gameDone.get_future();
  std::thread game;
  int presents = 0;
  std::vector<uint16_t> frame(640 * 480, 0x07E0);

  WindowCallbacks cb;
  cb.start = [&](VideoOutput&) {
    game = std::thread([&] {
      StartGameClock();
      DOB_NotifyReady();
      // Space twice (the second an SDL repeat), Left, then a click far from
      // any region.
      PushKey(SDL_KEYDOWN, SDLK_SPACE);
      PushKey(SDL_KEYDOWN, SDLK_SPACE, true);
      PushKey(SDL_KEYUP, SDLK_SPACE);
      PushKey(SDL_KEYDOWN, SDLK_LEFT);
      for (int i = 0; i < 400; ++i) {
        DobEvent e = DOB_WaitFrame();
        if (e) words.push_back(e);
        if (e == kQuitEvent) break;
        if (words.size() == 3 && i > 5) {
          SDL_Event q{};
          q.type = SDL_QUIT;
          SDL_PushEvent(&q);
        }
      }
      SetEngineRunning(false);
      gameDone.set_value();
    });
    return true;
  };
  cb.present = [&](VideoOutput& out, std::string& error) {
    ++presents;
    const RowBand all{0, 480};
    return out.Present(FrameView{frame.data(), 640, 480, 1280}, &all, 1, error);
  };
  GameLink link;
  link.waitForGameThread = [&](uint32_t ms) {
    return gameEnded.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
  };
  cb.makeEvents = [&](WindowHost& host) { return std::make_unique<WindowProc>(host, link); };
  int status = RunSdlWindow(cb, "https://flitcatch.example/");
  game.join();
  EXPECT_EQ(status, 0);
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0], 0x00010085u);
  EXPECT_EQ(words[1], 0x00020085u);
  EXPECT_EQ(words[2], 0x00010083u);
  EXPECT_EQ(words[3], kQuitEvent);
  EXPECT_GT(presents, 0);
}

// A game loop that only waits for the quit word, then ends.
struct QuitWaiter {
  std::promise<void> done;
  std::future<void> ended = done.get_future();
  std::thread game;
  bool sawQuit = false;
  // The signal comes once the game runs its frames.
  void Start(int signal) {
    SetEngineRunning(true);
    game = std::thread([this, signal] {
      StartGameClock();
      DOB_NotifyReady();
      for (int i = 0; i < 2000 && !sawQuit; ++i) {
        if (i == 3) std::raise(signal);  // the handler only notes it: the loop ends the game
        sawQuit = DOB_WaitFrame() == kQuitEvent;
      }
      SetEngineRunning(false);
      done.set_value();
    });
  }
};

TEST(SdlWindow, TermIntAndHupEndTheLoopLikeClosingTheWindow) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    ResetEventsForTest();
    ScopedCoreParts core(nullptr);  // a fresh hold point
    ClearShutdownSignal();
    QuitWaiter waiter;
    WindowCallbacks cb;
    cb.start = [&](VideoOutput&) {
      waiter.Start(signal);
      return true;
    };
    GameLink link;
    link.waitForGameThread = [&](uint32_t ms) {
      return waiter.ended.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
    };
    cb.makeEvents = [&](WindowHost& host) { return std::make_unique<WindowProc>(host, link); };
    int status = RunSdlWindow(cb, "https://flitcatch.example/");
    waiter.game.join();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(waiter.sawQuit);
  }
  ClearShutdownSignal();
}

// With no display SDL would fall back to its offscreen driver; unless that
// (or dummy) was asked for, the window refuses to run invisibly.
TEST(SdlWindow, NoVisibleDriverEndsAtOnce) {
  const char* kept = std::getenv("SDL_VIDEODRIVER");
  const std::string saved = kept ? kept : "";
  struct Case {
    const char* driver;  // SDL_VIDEODRIVER, null for none
    bool visible;
  } cases[] = {{nullptr, false}, {"", false}, {"offscreen", true}, {"dummy", true}};
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver ? c.driver : "(unset)");
    if (c.driver) {
      ::setenv("SDL_VIDEODRIVER", c.driver, 1);
    } else {
      ::unsetenv("SDL_VIDEODRIVER");
    }
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_EQ(VisibleVideoDriver(), c.visible) << SDL_GetCurrentVideoDriver();
    SDL_Quit();
  }
  ::unsetenv("SDL_VIDEODRIVER");
  bool started = false;
  GameLink link;
  WindowCallbacks cb;
  cb.makeEvents = [&](WindowHost& host) { return std::make_unique<WindowProc>(host, link); };
  cb.start = [&](VideoOutput&) { return started = true; };
  EXPECT_EQ(RunSdlWindow(cb, "https://flitcatch.example/"), 1);
  EXPECT_FALSE(started);
  ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
}

TEST(SdlWindow, PadButtonsAndStickBecomeKeysAndRemovalPauses) {
  std::vector<DobEvent> words;
  ScriptRun run = RunScript([&](GameSide& side) {
    PushPadTap(SDL_CONTROLLER_BUTTON_A);
    PushPadTap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    PushPadTap(SDL_CONTROLLER_BUTTON_B);
    PushPadTap(SDL_CONTROLLER_BUTTON_X);  // nothing
    PushPadTap(SDL_CONTROLLER_BUTTON_START);
    PushStick(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    PushStick(SDL_CONTROLLER_AXIS_LEFTX, -12000);  // still held: within the hysteresis
    PushStick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    PushStick(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    // Pulled out with the stick down: the arrow lets go, then the pause.
    PushPadRemoved();
    PushTap(SDLK_a);
    side.CollectUntil(Down(DOB_KEYA));
    words = side.words;
  });
  EXPECT_EQ(run.status, 0);
  const std::vector<DobEvent> want = {Down(DOB_SELECT), Up(DOB_SELECT), Down(DOB_LEFT), Up(DOB_LEFT),
                                      Down(DOB_KEYC),   Down(DOB_KEYB),   Down(DOB_LEFT), Up(DOB_LEFT),
                                      Down(DOB_DOWN),   Up(DOB_DOWN),     Down(DOB_KEYB), Down(DOB_KEYA)};
  EXPECT_EQ(words, want);
}

TEST(SdlWindow, InNameEntryThePadConfirmsAndGoesBackOnly) {
  std::vector<DobEvent> words;
  ScriptRun run = RunScript([&](GameSide& side) {
    PostWindowMessage(WindowMessage::TextModeOn);
    // Typed letters come through once text mode is on.
    const DobEvent q = DOB_EVENT_KEYDOWN + 'Q';
    for (int i = 0; i < 50; ++i) {
      PushTap(SDLK_q);
      if (side.CollectUntil(q, 3)) break;
    }
    side.words.clear();
    PushPadTap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    PushStick(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    PushStick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    PushPadTap(SDL_CONTROLLER_BUTTON_START);
    PushPadTap(SDL_CONTROLLER_BUTTON_A);
    PushPadTap(SDL_CONTROLLER_BUTTON_B);
    // The sound keys are the name's while it is typed: the name entry takes
    // the sign and passes over it; a letter under Ctrl is a shortcut, not a
    // letter of the name, and goes nowhere.
    PushTap(SDLK_m, KMOD_LCTRL);
    PushTap(SDLK_MINUS);
    PushTap(SDLK_KP_PLUS);
    PushTap(SDLK_c);
    side.CollectUntil(DOB_EVENT_KEYDOWN + 'C');
    words = side.words;
  });
  const std::vector<DobEvent> want = {DOB_EVENT_KEYDOWN + vk::kReturn, Up(DOB_SELECT),
                                      DOB_EVENT_KEYDOWN + vk::kEscape, DOB_EVENT_KEYDOWN + 0xBD,
                                      DOB_EVENT_KEYDOWN + 'C'};
  EXPECT_EQ(words, want);
  EXPECT_EQ(run.soundKeys, std::vector<ShellKey>{});
}

TEST(SdlWindow, ShellKeysReachTheShellAndAModeChangeIsNoFocusLoss) {
  std::vector<DobEvent> words;
  uint32_t heldAfterToggle = 0;
  ScriptRun run = RunScript([&](GameSide& side) {
    PushKey(SDL_KEYDOWN, SDLK_LEFT);
    // F11 while the arrow is held, and the focus going and coming back as a
    // window manager does around a mode change.
    PushKey(SDL_KEYDOWN, SDLK_F11);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushKey(SDL_KEYUP, SDLK_F11);
    PushTap(SDLK_RETURN, KMOD_LALT);  // and back
    PushTap(SDLK_m, KMOD_RCTRL);
    PushTap(SDLK_MINUS);
    PushTap(SDLK_KP_PLUS);
    PushTap(SDLK_a);
    side.CollectUntil(Down(DOB_KEYA));
    heldAfterToggle = DOB_PollKeys(0);
    PushKey(SDL_KEYUP, SDLK_LEFT);
    side.CollectUntil(Up(DOB_LEFT));
    words = side.words;
  });
  EXPECT_EQ(run.status, 0);
  // No pause, no Enter, no letter: only the arrow and the A key.
  const std::vector<DobEvent> want = {Down(DOB_LEFT), Down(DOB_KEYA), Up(DOB_KEYA), Up(DOB_LEFT)};
  EXPECT_EQ(words, want);
  EXPECT_TRUE(heldAfterToggle & kKeyLeft);
  const std::vector<ShellKey> sound = {ShellKey::ToggleMute, ShellKey::VolumeDown, ShellKey::VolumeUp};
  EXPECT_EQ(run.soundKeys, sound);
}

// Fingers in play: right held and jump tapped give the keyboard's long
// jump, walking on while the second finger comes and goes; lifting one
// finger lets go of its own key only; a finger sliding off right lets it go.
TEST(SdlWindow, FingersOnTheControlsAreHeldKeys) {
  using Face = TouchButton::Face;
  std::vector<DobEvent> words;
  uint32_t heldDuringJump = 0, heldAfterJump = 0;
  double touchToWordMs = -1;
  ScriptRun run = RunScript([&](GameSide& side) {
    const FramePoint right = ControlCentre(Face::Right), jump = ControlCentre(Face::Jump),
                     net = ControlCentre(Face::Net);
    const uint32_t pushedAt = SDL_GetTicks();
    PushFinger(SDL_FINGERDOWN, 1, right.x, right.y);
    side.CollectUntil(Down(DOB_RIGHT));
    touchToWordMs = SDL_GetTicks() - pushedAt;
    PushFinger(SDL_FINGERDOWN, 2, jump.x, jump.y);
    side.CollectUntil(Down(DOB_UP));
    heldDuringJump = DOB_PollKeys(0);
    PushFinger(SDL_FINGERUP, 2, jump.x, jump.y);
    side.CollectUntil(Up(DOB_UP));
    heldAfterJump = DOB_PollKeys(0);
    PushFinger(SDL_FINGERMOTION, 1, right.x, right.y - 100);  // off the control, into the meadow
    PushFinger(SDL_FINGERUP, 1, right.x, right.y - 100);
    PushFinger(SDL_FINGERDOWN, 3, net.x, net.y);
    PushFinger(SDL_FINGERUP, 3, net.x, net.y);
    side.CollectUntil(Up(DOB_SELECT));
    words = side.words;
  });
  EXPECT_EQ(run.status, 0);
  const std::vector<DobEvent> want = {Down(DOB_RIGHT), Down(DOB_UP),     Up(DOB_UP),
                                      Up(DOB_RIGHT),   Down(DOB_SELECT), Up(DOB_SELECT)};
  EXPECT_EQ(words, want);
  EXPECT_EQ(heldDuringJump & (kKeyRight | kKeyUp), kKeyRight | kKeyUp);
  EXPECT_EQ(heldAfterJump & (kKeyRight | kKeyUp), kKeyRight);
  std::printf("touch to the game's word: %.0f ms (one frame is 35 ms)\n", touchToWordMs);
}

// On a screen with regions a tap is the pointer's move and a click there,
// and the pointer leaves when the finger lifts; a mouse event made from the
// touch clicks nothing more, and a drag outside the help pages scrolls
// nothing.
TEST(SdlWindow, ATapClicksWhereTheFingerIsAndLeavesNoHover) {
  std::vector<std::pair<int32_t, int32_t>> clicks, hovers;
  std::vector<DobEvent> words;
  ScriptRun run = RunScript(
      [&](GameSide& side) {
        PushFinger(SDL_FINGERDOWN, 1, 320, 235);
        PushFinger(SDL_FINGERMOTION, 1, 320, 135);
        SDL_Event fromTouch{};
        fromTouch.type = SDL_MOUSEBUTTONDOWN;
        fromTouch.button.which = SDL_TOUCH_MOUSEID;
        fromTouch.button.button = SDL_BUTTON_LEFT;
        fromTouch.button.x = 320;
        fromTouch.button.y = 235;
        SDL_PushEvent(&fromTouch);
        PushFinger(SDL_FINGERUP, 1, 320, 135);
        PushTap(SDLK_a);
        side.CollectUntil(Down(DOB_KEYA));
        words = side.words;
      },
      [&](GameLink& link) {
        link.screenTakesClicks = [] { return true; };
        link.mouseClick = [&](int32_t x, int32_t y) {
          clicks.push_back({x, y});
          return 0u;
        };
        link.mouseHover = [&](int32_t x, int32_t y) { hovers.push_back({x, y}); };
      });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(clicks, (std::vector<std::pair<int32_t, int32_t>>{{320, 235}}));
  EXPECT_EQ(hovers, (std::vector<std::pair<int32_t, int32_t>>{{320, 235}, {-1, -1}}));
  EXPECT_EQ(words, std::vector<DobEvent>{Down(DOB_KEYA)});
}

// On the help pages the page follows a dragged finger, a Down or Up key for
// every 24 frame pixels: dragged up it shows what lies below.
TEST(SdlWindow, AFingerDraggedOnTheHelpScrollsIt) {
  std::vector<DobEvent> words;
  ScriptRun run = RunScript(
      [&](GameSide& side) {
        PushFinger(SDL_FINGERDOWN, 1, 320, 300);
        PushFinger(SDL_FINGERMOTION, 1, 320, 280);  // not a step yet
        PushFinger(SDL_FINGERMOTION, 1, 320, 250);  // two
        PushFinger(SDL_FINGERMOTION, 1, 320, 280);  // back one
        PushFinger(SDL_FINGERUP, 1, 320, 280);
        PushTap(SDLK_a);
        side.CollectUntil(Down(DOB_KEYA));
        words = side.words;
      },
      [&](GameLink& link) {
        link.screenTakesClicks = [] { return true; };
        link.screenScrolls = [] { return true; };
        link.mouseClick = [](int32_t, int32_t) { return 0u; };
      });
  EXPECT_EQ(run.status, 0);
  const std::vector<DobEvent> want = {Down(DOB_DOWN), Up(DOB_DOWN), Down(DOB_DOWN), Up(DOB_DOWN),
                                      Down(DOB_UP),   Up(DOB_UP),   Down(DOB_KEYA)};
  EXPECT_EQ(words, want);
}

// In name entry the letter picker types through the keys of text mode.
TEST(SdlWindow, TheLetterPickerTypesTheName) {
  std::vector<DobEvent> words;
  ScriptRun run = RunScript([&](GameSide& side) {
    PostWindowMessage(WindowMessage::TextModeOn);
    const DobEvent q = DOB_EVENT_KEYDOWN + 'Q';
    for (int i = 0; i < 50; ++i) {
      PushTap(SDLK_q);
      if (side.CollectUntil(q, 3)) break;
    }
    side.words.clear();
    const TouchLayout picker = LetterPicker(TouchTargetSize(TouchScale{}), false);
    auto tapKey = [&](int key, SDL_FingerID finger) {
      for (const TouchButton& b : picker.buttons)
        if (b.hit.key == key) {
          PushFinger(SDL_FINGERDOWN, finger, b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2);
          PushFinger(SDL_FINGERUP, finger, b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2);
        }
    };
    tapKey('B', 1);
    tapKey('O', 2);
    tapKey(vk::kBack, 3);
    tapKey(vk::kReturn, 4);
    side.CollectUntil(Up(DOB_SELECT));
    words = side.words;
  });
  EXPECT_EQ(run.status, 0);
  // The keyboard's own words: a letter's release is that of its game key.
  const std::vector<DobEvent> want = {DOB_EVENT_KEYDOWN + 'B', Up(DOB_KEYB), DOB_EVENT_KEYDOWN + 'O',
                                      DOB_EVENT_KEYDOWN + vk::kBack, DOB_EVENT_KEYDOWN + vk::kReturn,
                                      Up(DOB_SELECT)};
  EXPECT_EQ(words, want);
}

}  // namespace
}  // namespace fc
