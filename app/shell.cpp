// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "app/game_flow.h"
#include "app/playback.h"
#include "app/player_settings.h"
#include "app/response_screens.h"
#include "app/window_proc.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio/sound_preload.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/hold_gate.h"
#include "core/ranked_mutex.h"
#include "core/window_messages.h"
#include "game/engine_owner.h"
#include "gfx/font_store.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_preload.h"
#include "gfx/image_store.h"
#include "platform/browser_page.h"
#include "platform/message_box.h"
#include "platform/window_sdl.h"
#include "res/language.h"
#include "res/streams.h"

namespace fc {

namespace {

RankedMutex g_shutdownMutex(LockRank::Shutdown, "shutdown mutex");
constexpr uint32_t kForcedShutdownWaitMs = 2000;
// The game thread posts the end of the window as its last step and returns
// right after; the window can be gone first. Long enough for a loaded
// machine to let it return, short against the shutdown's own waits.
constexpr uint32_t kGameThreadReturnWaitMs = 2000;

std::function<void()> g_firstFrameHandler;

}  // namespace

void SetFirstFrameHandler(std::function<void()> handler) { g_firstFrameHandler = std::move(handler); }

void EngineShutdown() {
  std::lock_guard<RankedMutex> lock(g_shutdownMutex);
  if (EngineShutDown()) return;
  DOB_ReleaseResponseScreens();
  SetEngineRunning(false);
  StopSoundPreload();
  DOB_SoundShutdown();
  DOB_FontReleaseAll();
  StopImagePreload();
  DOB_ImageReleaseAll();
  DOB_StreamShutdown();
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

int RunApplication(const LaunchOptions& options, std::function<void()> game) {
  if (!game) game = GameEnter;
  // Everything the two threads share; it outlives both (a game thread that
  // would not stop ends the process before this returns).
  Engine engine(PlaybackClock());
  GfxParts& gfx = engine.gfx;
  std::future<int> gameStatus;
  std::thread gameThread;

  PlayerSettings settings(LoadUserSettings(), options);
  const LanguageChoice language = LanguageForRun(options, settings.file().language);
  if (!language.warning.empty()) WarnLine("flitcatch: %s", language.warning.c_str());
  SetGameLanguage(language.code);
  const GroupGains gains = GainsFor(settings.run());
  SetGroupGains(gains.music, gains.effects);

  WindowCallbacks callbacks;
  callbacks.fullscreen = settings.run().fullscreen;
  callbacks.smooth = settings.run().smooth;
  callbacks.soundKey = [&settings](ShellKey key) {
    std::string note = settings.SoundKey(key);
    const GroupGains g = GainsFor(settings.run());
    SetGroupGains(g.music, g.effects);
    if (!note.empty()) SaveUserSettings(settings.file());
    return note;
  };
  callbacks.fullscreenChanged = [&settings](bool on) {
    settings.SetFullscreen(on);
    SaveUserSettings(settings.file());
  };
  GameLink link;
  const std::string feedbackPage = FeedbackPage(settings.file(), kFeedbackPage);
  link.feedbackPage = !feedbackPage.empty();
  link.firstFrameShown = [] {
    if constexpr (kInBrowser) PageMenuShown();
    if (g_firstFrameHandler) g_firstFrameHandler();
  };
  link.mainMenuShown = [] { return DOB_ActiveScreenName() == "Menu_Scr"; };
  link.nextLanguage = [&settings] {
    SetGameLanguage(settings.NextLanguage(GameLanguage()));
    SaveUserSettings(settings.file());
    if constexpr (kInBrowser) PageLanguageChosen(GameLanguage());
  };
  callbacks.start = [&](VideoOutput& output) {
    CDisplay& display = gfx.display;
    if (display.CreateWindowedDisplay(kFrameWidth, kFrameHeight) != kDisplayOk || !display.BackBuffer()) {
      ShowErrorBox("Flitcatch", Tr("The display could not be initialised."));
      return false;
    }
    display.SetVideoOutput(&output);
    std::packaged_task<int()> task([game] {
      return GameThreadBody(
          [] {
            // No sound is no reason to stop: the game runs silent.
            DOB_SoundInit();
            DOB_LoadResponseScreens();
          },
          game);
    });
    gameStatus = task.get_future();
    gameThread = std::thread(std::move(task));
    return true;
  };
  callbacks.present = [&gfx](VideoOutput&, std::string& error) {
    std::lock_guard<RankedRecursiveMutex> lock(gfx.displayLock);
    CDisplay& display = gfx.display;
    if (display.CopyToDesktopSurface(display.BackBuffer()) != kDisplayOk ||
        display.ShowDesktopSurface() != kDisplayOk) {
      error = display.LastPresentError();
      return false;
    }
    return true;
  };
  link.mouseHover = [](int32_t x, int32_t y) { DOB_MouseHover(x, y); };
  link.hoverRecheck = [] { DOB_MouseHover(); };
  link.screenTakesClicks = [] { return DOB_ActiveScreenName() != kNoRegion; };
  link.screenScrolls = [] { return DOB_ActiveScreenName() == "Help_Scr"; };
  link.mouseClick = [](int32_t x, int32_t y) {
    return static_cast<uint32_t>(DOB_MouseClick(x, y));
  };
  callbacks.finish = [&gfx] {
    std::lock_guard<RankedRecursiveMutex> lock(gfx.displayLock);
    gfx.display.SetVideoOutput(nullptr);
    gfx.display.DestroyBackBuffer();
    gfx.display.DestroyObjects();
  };
  link.waitForGameThread = [&](uint32_t timeoutMs) {
    if (!gameStatus.valid()) return true;
    return gameStatus.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
  };
  // The stuck game thread may still hold a lock the shutdown needs; run the
  // shutdown aside and give it a bounded time, so the program always ends.
  bool forcedShutdown = false;
  bool shutdownUnfinished = false;
  link.forceEngineShutdown = [&forcedShutdown, &shutdownUnfinished] {
    forcedShutdown = true;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done] {
      EngineShutdown();
      done->set_value();
    }).detach();
    if (finished.wait_for(std::chrono::milliseconds(kForcedShutdownWaitMs)) != std::future_status::ready) {
      WarnLine("flitcatch: the engine shutdown did not finish; leaving without it");
      shutdownUnfinished = true;
    }
  };

  callbacks.makeEvents = [link = std::move(link)](WindowHost& host) {
    return std::make_unique<WindowProc>(host, link);
  };

  int windowStatus = RunSdlWindow(std::move(callbacks), feedbackPage);
  int status = windowStatus;
  if (gameThread.joinable()) {
    // A thread the shutdown already gave up on is not waited for again.
    const uint32_t waitMs = forcedShutdown ? 0 : kGameThreadReturnWaitMs;
    if (gameStatus.wait_for(std::chrono::milliseconds(waitMs)) == std::future_status::ready) {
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
  if (shutdownUnfinished) {
    // The shutdown left running still uses the engine this would destroy.
    std::fflush(nullptr);
    std::_Exit(status == 0 ? 1 : status);
  }
  return status;
}

}  // namespace fc
