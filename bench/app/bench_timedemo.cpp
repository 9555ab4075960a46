// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame loop's cost: the longest committed recording replayed on the
// virtual clock, in this process and on this thread, without a window or a
// present, the way --timedemo runs the game thread. Reports frames per
// second over the whole game (level loads included) and the median and
// 99th-percentile game-thread time per frame.
//   build/bench/bench_app [--benchmark_repetitions=3]
// FLITCATCH_BENCH_RECORDING names another recording.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_flow.h"
#include "app/response_screens.h"
#include "core/clock.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/recording.h"
#include "core/shell_cells.h"
#include "core/window_messages.h"
#include "game/engine_owner.h"
#include "game/game_parts.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_store.h"

namespace fc {
namespace {

std::string RecordingPath() {
  if (const char* path = std::getenv("FLITCATCH_BENCH_RECORDING")) return path;
  return FC_BENCH_RECORDING;
}

void BM_Timedemo(benchmark::State& state) {
  std::ifstream in(RecordingPath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  Recording recording;
  std::string error;
  if (!ParseRecording(text.str(), recording, error)) {
    state.SkipWithError(("cannot read the recording: " + error).c_str());
    return;
  }
  TapeFigures last;
  for (auto _ : state) {
    VirtualClock clock{1000};
    auto engine = std::make_unique<Engine>(&clock);
    ResetEventsForTest();
    SetMousePosition(0, 0);
    SetTapeEndHandler([&](const TapeFigures& f) { last = f; });
    StartReplay(recording, true);
    StartGameClock();
    DOB_LoadResponseScreens();
    GameStartUp();
    while (GameFrame()) TakeWindowMessages();
    GameLeave();
    StopTape();
    DOB_ReleaseResponseScreens();
    DOB_ImageReleaseAll();
    ResetEventsForTest();
    SetEngineRunning(false);
    engine.reset();
  }
  state.counters["frames"] = last.frames;
  state.counters["fps"] = last.wallSeconds > 0 ? last.frames / last.wallSeconds : 0;
  state.counters["median_ms"] = last.medianFrameMs;
  state.counters["p99_ms"] = last.p99FrameMs;
}
BENCHMARK(BM_Timedemo)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace fc

BENCHMARK_MAIN();
