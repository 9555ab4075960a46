// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue and frame wait on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "core/clock.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/window_messages.h"

namespace fc {
namespace {

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.emplace(&clock_);
    ResetEventsForTest();
    StartGameClock();
    TakeWindowMessages();
  }
  void TearDown() override {
    SetEngineRunning(false);
    owner_.reset();
  }
  VirtualClock clock_{5000};
  // Fresh per case.
  std::optional<ScopedCoreParts> owner_;
};

TEST_F(EventsTest, EmptyQueueGivesNoEventAfterTheFramePeriod) {
  DOB_WaitFrame();  // the first frame ends after one step
  uint32_t before = clock_.NowMs();
  EXPECT_EQ(DOB_WaitFrame(), 0u);
  uint32_t elapsed = clock_.NowMs() - before;
  EXPECT_EQ(elapsed, 35u);
}

// Counts the sleeps of the frame wait.
class CountingClock : public VirtualClock {
 public:
  using VirtualClock::VirtualClock;
  void SleepMs(uint32_t ms) override {
    ++sleeps;
    VirtualClock::SleepMs(ms);
  }
  int sleeps = 0;
};

// The game thread wakes once a frame: one sleep to the frame's end, and at
// least one step even when the frame's drawing took longer than a frame.
TEST_F(EventsTest, TheFrameWaitSleepsOnceToTheFramesEnd) {
  struct Case {
    uint32_t drawingMs;  // virtual time spent before the wait
    uint32_t frameMs;    // from the last frame's end to this one's
  } cases[] = {{0, 35}, {10, 35}, {27, 35}, {30, 37}, {50, 57}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drawing " << c.drawingMs << " ms");
    CountingClock clock(5000);
    owner_->parts().UseClock(&clock);
    StartGameClock();
    DOB_WaitFrame();
    const uint32_t start = clock.NowMs();
    clock.Advance(c.drawingMs);
    clock.sleeps = 0;
    DOB_WaitFrame();
    EXPECT_EQ(clock.sleeps, 1);
    EXPECT_EQ(clock.NowMs() - start, c.frameMs);
    owner_->parts().UseClock(&clock_);
  }
}

TEST_F(EventsTest, TenEventsComeOutOnePerFrameInOrder) {
  for (uint32_t i = 0; i < 10; ++i) DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_UP + i);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(DOB_WaitFrame(), DOB_EVENT_KEYDOWN + DOB_UP + i);
  EXPECT_EQ(DOB_WaitFrame(), 0u);
}

TEST_F(EventsTest, FrameWaitPostsThePresentRequest) {
  DOB_WaitFrame();
  auto messages = TakeWindowMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], WindowMessage::PresentRequest);
}

// Where the window lets the game present itself, the frame wait presents
// and wakes nobody; a present that says no (minimised, failed) falls back
// to the request, as does a frame wait without the hook.
TEST_F(EventsTest, FrameWaitPresentsItselfWhereTheWindowLetsIt) {
  struct Case {
    bool hook;
    bool presentSucceeds;
    int presents;
    size_t requests;
  } cases[] = {{true, true, 1, 0}, {true, false, 1, 1}, {false, false, 0, 1}};
  for (const Case& c : cases) {
    int presents = 0;
    if (c.hook)
      SetGamePresentHook(std::make_shared<const std::function<bool()>>([&] {
        ++presents;
        return c.presentSucceeds;
      }));
    TakeWindowMessages();
    DOB_WaitFrame();
    SetGamePresentHook(nullptr);
    EXPECT_EQ(presents, c.presents);
    size_t requests = 0;
    for (WindowMessage m : TakeWindowMessages()) requests += m == WindowMessage::PresentRequest;
    EXPECT_EQ(requests, c.requests);
  }
}

TEST_F(EventsTest, TimeHeldForAFocusLossIsNotCounted) {
  DOB_WaitFrame();
  uint32_t before = DOB_GameClock();
  uint32_t frameStart = clock_.NowMs();
  BoundCore().hold.SetUnfocused(true);
  std::thread window([&] {
    // Wait until the game has slept out its frame (its virtual sleeps move
    // the clock), give it a moment to reach the hold, then keep it there
    // for 10 s of game time.
    while (clock_.NowMs() - frameStart < kFramePeriodMs) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    clock_.Advance(10000);
    BoundCore().hold.SetUnfocused(false);
  });
  DOB_WaitFrame();
  window.join();
  uint32_t advanced = DOB_GameClock() - before;
  EXPECT_GE(advanced, 28u);
  EXPECT_LE(advanced, 2 * kFramePeriodMs + kFrameStepMs);
}

TEST_F(EventsTest, PostingWhileTheEngineIsStoppedHasNoEffect) {
  SetEngineRunning(false);
  DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_SELECT);
  EXPECT_EQ(PendingEventCount(), 0u);
  EXPECT_EQ(DOB_WaitFrame(), 0u);
  EXPECT_EQ(DOB_GameClock(), 0u);
  EXPECT_EQ(DOB_PollKeys(kSelectPressed), 0u);
}

TEST_F(EventsTest, UserEventWords) {
  struct Case {
    DobEvent word;
    DobEvent type;
    uint32_t code;
  } cases[] = {
      {DOB_EVENT_USER10 | DOB_SELECT, 0x100A0000, 133},
      {DOB_EVENT_USER(21) | DOB_MOUSEOVER, 0x10150000, 149},
      {kQuitEvent, DOB_EVENT_SYSTEM, DOB_SYS_QUIT},
      {kPausePressed, DOB_EVENT_KEYDOWN, 0x93},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EventType(c.word), c.type);
    EXPECT_EQ(EventCode(c.word), c.code);
  }
}

TEST_F(EventsTest, PollKeysCombinesHeldArrowsWithAFreshSelect) {
  SetHeldKey(kKeyLeft, true);
  SetHeldKey(kKeyUp, true);
  EXPECT_EQ(DOB_PollKeys(0), kKeyLeft | kKeyUp);
  EXPECT_EQ(DOB_PollKeys(kSelectPressed), kKeyLeft | kKeyUp | kKeySelect);
  // A released select is no fresh press.
  EXPECT_EQ(DOB_PollKeys(DOB_EVENT_KEYUP | DOB_SELECT), kKeyLeft | kKeyUp);
  SetHeldKey(kKeyLeft, false);
  EXPECT_EQ(DOB_PollKeys(0), kKeyUp);
}

TEST_F(EventsTest, ReadyNoticeIsPostedOnce) {
  DOB_NotifyReady();
  DOB_NotifyReady();
  auto messages = TakeWindowMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], WindowMessage::Ready);
}

TEST_F(EventsTest, MinimisedGameWaitsAtItsHoldPointAndThatTimeIsNotCounted) {
  DOB_WaitFrame();
  BoundCore().hold.SetMinimised(true);
  std::atomic<bool> atFetch{false}, done{false};
  SetFrameFetchHook([&] { atFetch = true; });
  uint32_t before = DOB_GameClock();
  std::thread game([&] {
    DOB_WaitFrame();
    done = true;
  });
  // Only once the game is at its fetch, a step before the hold point: from
  // there, without the hold, it is through at once, however late its thread
  // started.
  while (!atFetch) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done);
  clock_.Advance(60000);  // a minute minimised
  BoundCore().hold.SetMinimised(false);
  game.join();
  SetFrameFetchHook({});
  EXPECT_LE(DOB_GameClock() - before, 2 * kFramePeriodMs);
}

}  // namespace
}  // namespace fc
