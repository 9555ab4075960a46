// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame wait across the wrap of the 32-bit millisecond count, and the
// present that may copy the back buffer only while the game thread is in its
// safe stretch, with a real window thread beside a drawing game thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "core/clock.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/window_messages.h"

namespace fc {
namespace {

class FrameWaitTest : public ::testing::Test {
 protected:
  void Start(uint32_t clockMs) {
    clock_ = std::make_unique<VirtualClock>(clockMs);
    owner_.emplace(clock_.get());
    ResetEventsForTest();
    StartGameClock();
    TakeWindowMessages();
  }
  void TearDown() override {
    SetEngineRunning(false);
    owner_.reset();
    TakeWindowMessages();
  }
  std::unique_ptr<VirtualClock> clock_;
  // Fresh per case.
  std::optional<ScopedCoreParts> owner_;
};

// Started a little before the count wraps: every frame still lasts one frame
// period, also the one that straddles the wrap, and the game clock goes on
// counting up.
TEST_F(FrameWaitTest, FramesKeepTheirLengthAcrossTheClockWrap) {
  struct Case {
    uint32_t startMs;
  };
  for (const Case& c : {Case{0xFFFFFFFFu - 100}, Case{0xFFFFFFFFu - 34}, Case{0xFFFFFFFFu}, Case{5000}}) {
    SCOPED_TRACE(testing::Message() << "start " << c.startMs);
    Start(c.startMs);
    DOB_WaitFrame();
    uint32_t game = DOB_GameClock();
    for (int i = 0; i < 10; ++i) {
      const uint32_t before = clock_->NowMs();
      DOB_WaitFrame();
      EXPECT_EQ(clock_->NowMs() - before, kFramePeriodMs);
      const uint32_t now = DOB_GameClock();
      EXPECT_EQ(now - game, kFramePeriodMs);
      game = now;
    }
  }
}

// Virtual time, but each sleep also lasts 50 real microseconds, so that the
// game's safe stretch (one sleep) is a third as long as its drawing.
class SlowClock : public VirtualClock {
 public:
  void SleepMs(uint32_t ms) override {
    VirtualClock::SleepMs(ms);
    SpinFor(50);
  }
  static void SpinFor(int microseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
};

TEST_F(FrameWaitTest, APresentNeverOverlapsTheGamesDrawing) {
  Start(5000);
  SlowClock clock;
  owner_->parts().UseClock(&clock);
  StartGameClock();
  std::atomic<bool> drawing{false};
  std::atomic<bool> done{false};
  std::atomic<int> overlaps{0};
  std::atomic<int> presents{0};
  // The window's side: on each present request, a moment later (anything
  // from at once to longer than a frame of drawing), try to hold the game
  // and look for it drawing while the copy runs.
  std::thread window([&] {
    std::minstd_rand random(7);
    while (!done.load()) {
      bool requested = false;
      for (WindowMessage m : TakeWindowMessages()) requested = requested || m == WindowMessage::PresentRequest;
      if (!requested) {
        std::this_thread::yield();
        continue;
      }
      SlowClock::SpinFor(int(random() % 300));
      if (!BoundCore().hold.TryHoldForPresent()) continue;
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
      while (std::chrono::steady_clock::now() < until) {
        if (drawing.load()) ++overlaps;
      }
      ++presents;
      BoundCore().hold.EndPresent();
    }
  });
  for (int frame = 0; frame < 500; ++frame) {
    drawing.store(true);
    SlowClock::SpinFor(150);
    drawing.store(false);
    DOB_WaitFrame();
  }
  done.store(true);
  window.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_GT(presents.load(), 0);
}

}  // namespace
}  // namespace fc
