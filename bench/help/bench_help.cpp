// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the help viewer: opening the index page with an empty picture
// cache (every picture decoded) and turning pages with a warm one, a full
// redraw of the long page as one scroll step causes it, and a frame between
// full redraws, in which only the animated pictures are drawn again.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/engine.h"
#include "gfx/image_store.h"
#include "help/help_viewer.h"

namespace {

using namespace fc;

constexpr uint32_t kW = 576, kH = 432;

struct Target {
  Target() {
    SetEngineRunning(true);
    image = DOB_ImageCreate(int(kW), int(kH));
  }
  ~Target() { DOB_ImageReleaseAll(); }
  std::unique_ptr<HelpViewer> Viewer(const char* page) {
    return std::make_unique<HelpViewer>(
        HelpViewerOptions{.view = DOB_ImageLock(image), .rowPixels = kW, .width = kW, .height = kH, .firstPage = page});
  }
  ImageHandle image;
};

void BM_OpenIndexColdCache(benchmark::State& state) {
  Target t;
  for (auto _ : state) benchmark::DoNotOptimize(t.Viewer("data/help/index.hvl"));
}
BENCHMARK(BM_OpenIndexColdCache)->Unit(benchmark::kMillisecond);

void BM_TurnPageWarmCache(benchmark::State& state) {
  Target t;
  auto v = t.Viewer("data/help/index.hvl");
  v->OpenPage("data/help/2.hvl");
  bool index = false;
  for (auto _ : state) {
    v->OpenPage(index ? "data/help/index.hvl" : "data/help/2.hvl");
    index = !index;
  }
}
BENCHMARK(BM_TurnPageWarmCache)->Unit(benchmark::kMicrosecond);

void BM_FullRedrawOfTheLongPage(benchmark::State& state) {
  Target t;
  auto v = t.Viewer("data/help/8.hvl");
  uint32_t now = 0;
  v->Step(kHelpNone, now);
  bool down = true;
  for (auto _ : state) {
    // Alternate, so every step scrolls and draws the whole view.
    v->Step(kHelpNone, now += 35);
    v->Step(down ? kHelpDown : kHelpUp, now += 35);
    down = !down;
  }
}
BENCHMARK(BM_FullRedrawOfTheLongPage)->Unit(benchmark::kMicrosecond);

void BM_FrameBetweenFullRedraws(benchmark::State& state) {
  Target t;
  auto v = t.Viewer("data/help/index.hvl");
  uint32_t now = 0;
  v->Step(kHelpNone, now);
  for (auto _ : state) v->Step(kHelpNone, now += 35);
}
BENCHMARK(BM_FrameBetweenFullRedraws)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
