#include "app/shell.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "app/engine.h"
#include "app/events.h"
#include "app/hold_gate.h"
#include "app/window_messages.h"
#include "app/window_proc.h"
#include "platform/message_box.h"
#include "platform/window_sdl.h"

namespace fc {

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

std::mutex g_shutdownMutex;

// Until the game proper runs here: a frame loop that draws into the back
// buffer and ends on the quit event.
std::vector<uint16_t> g_backBuffer(kScreenWidth * kScreenHeight);
std::recursive_mutex g_displayLock;

void PlaceholderGame() {
  bool ready = false;
  for (uint32_t frame = 0;; ++frame) {
    {
      std::lock_guard<std::recursive_mutex> lock(g_displayLock);
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
          g_backBuffer[y * kScreenWidth + x] =
              static_cast<uint16_t>(((x * 31 / 640) << 11) | (((y + frame) % 64) << 5) | 12);
    }
    if (!ready) {
      DOB_NotifyReady();
      ready = true;
    }
    if (DOB_WaitFrame(0) == kQuitEvent) return;
  }
}

}  // namespace

void EngineShutdown() {
  std::lock_guard<std::mutex> lock(g_shutdownMutex);
  if (EngineShutDown()) return;
  SetEngineRunning(false);
  SetEngineShutDown(true);
}

int GameThreadBody(const std::function<void()>& init, const std::function<void()>& game) {
  int status = 0;
  try {
    StartGameClock();
    if (init) init();
    if (game) game();
    EngineShutdown();
  } catch (const std::exception& e) {
    WarnLine("flitcatch: %s", e.what());
    SetEngineRunning(false);
    status = 1;
  } catch (...) {
    WarnLine("flitcatch: the game stopped on an unknown error");
    SetEngineRunning(false);
    status = 1;
  }
  PostWindowMessage(WindowMessage::Destroy);
  return status;
}

int RunApplication() {
  std::future<int> gameStatus;
  std::thread gameThread;

  WindowCallbacks callbacks;
  callbacks.start = [&](VideoOutput&) {
    std::packaged_task<int()> task([] { return GameThreadBody(nullptr, PlaceholderGame); });
    gameStatus = task.get_future();
    gameThread = std::thread(std::move(task));
    return true;
  };
  callbacks.present = [](VideoOutput& out, std::string& error) {
    std::lock_guard<std::recursive_mutex> lock(g_displayLock);
    return out.Present(g_backBuffer.data(), kScreenWidth, kScreenHeight, kScreenWidth * 2, error);
  };
  callbacks.game.waitForGameThread = [&](uint32_t timeoutMs) {
    if (!gameStatus.valid()) return true;
    return gameStatus.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
  };
  callbacks.game.forceEngineShutdown = [] { EngineShutdown(); };

  int windowStatus = RunSdlWindow(std::move(callbacks), kFeedbackUrl);
  int status = windowStatus;
  if (gameThread.joinable()) {
    if (gameStatus.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) {
      gameThread.join();
      if (status == 0) status = gameStatus.get();
    } else {
      // A game thread that would not stop: the window is gone and the
      // engine has been shut down around it; leave without it.
      gameThread.detach();
      std::fflush(nullptr);
      std::_Exit(status == 0 ? 1 : status);
    }
  }
  return status;
}

}  // namespace fc
