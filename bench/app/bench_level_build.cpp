// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Key to level: the work building a level takes after the key, beyond the
// pauses the game makes on purpose (they pass at once here, on the virtual
// clock), for levels 1, 5 and 10 of every mode. Before each timed build the
// player is given HEAD_START ms of real time on the menu or on the level
// before, as a player takes at least that long, so that whatever the game
// prepares meanwhile is ready. Sounds load through the offline mixer.
//   build/bench/bench_app --benchmark_filter=LevelBuild
// FLITCATCH_BENCH_HEAD_START (ms, default 500) changes the head start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/game_flow.h"
#include "app/level_lifecycle.h"
#include "app/response_screens.h"
#include "audio/sound.h"
#include "core/clock.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/window_messages.h"
#include "game/engine_owner.h"
#include "game/game_parts.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_store.h"
#include "platform/music_synth.h"

namespace fc {
namespace {

int HeadStartMs() {
  const char* ms = std::getenv("FLITCATCH_BENCH_HEAD_START");
  return ms ? std::atoi(ms) : 500;
}

// state.range(0): the mode (0 Arcade, 1 Alphabet, 2 Numeric, 3 Super);
// state.range(1): the level.
void BM_LevelBuild(benchmark::State& state) {
  const int mode = int(state.range(0));
  const uint32_t level = uint32_t(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    VirtualClock clock{1000};
    auto engine = std::make_unique<Engine>(&clock);
    ResetEventsForTest();
    SetEngineRunning(true);
    SoundInitOffline(48000, nullptr);
    StartGameClock();
    DOB_LoadResponseScreens();
    GameStartUp();
    GameSession& s = BoundGame().session;
    s.Mode = mode == 3 ? GameMode::Numeric : GameMode(mode);
    s.Difficulty = mode == 3 ? Difficulty::Super : Difficulty::Easy;
    if (level > 1) {
      StartChosenGame();
      s.Level = level - 2;
      GameLevel();  // the level before, which the player is on
      TakeWindowMessages();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(HeadStartMs()));
    state.ResumeTiming();
    if (level == 1) StartChosenGame();
    else GameLevel();
    state.PauseTiming();
    TakeWindowMessages();
    GameLeave();
    DOB_ReleaseResponseScreens();
    DOB_SoundShutdown();
    DOB_ImageReleaseAll();
    ResetEventsForTest();
    SetEngineRunning(false);
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelBuild)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 5, 10}})
    ->ArgNames({"mode", "level"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
}  // namespace fc
