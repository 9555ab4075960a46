// The SDL window loop driving the window procedure, on the dummy video
// driver: SDL key and mouse events become the game's event words, frames
// reach the output, and closing the window ends the loop after the game
// thread stops.
#include <gtest/gtest.h>

#include <SDL.h>

#include <future>
#include <thread>
#include <vector>

#include "core/engine.h"
#include "core/events.h"
#include "core/hold_gate.h"
#include "app/window_proc.h"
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

}  // namespace
}  // namespace fc
