// The SDL window loop driving the window procedure, on the dummy video
// driver: SDL key and mouse events become the game's event words, frames
// reach the output, and closing the window ends the loop after the game
// thread stops.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "core/engine.h"
#include "core/events.h"
#include "core/hold_gate.h"
#include "app/window_proc.h"
#include "platform/shutdown_signals.h"
#include "platform/window_sdl.h"

namespace fc {
namespace {

void PushKey(uint32_t type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  SDL_PushEvent(&e);
}

TEST(SdlWindow, InputBecomesEventWordsAndCloseEndsTheLoop) {
  ResetEventsForTest();
  GameHold().Reset();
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
    GameHold().Reset();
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

}  // namespace
}  // namespace fc
