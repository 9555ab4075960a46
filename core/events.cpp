// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/events.h"

#include <atomic>
#include <deque>

#include "core/clock.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/recording.h"
#include "core/shell_cells.h"
#include "core/window_messages.h"

namespace fc {

namespace {
std::deque<DobEvent> g_queue;

// Game thread only.
uint32_t g_lastFrameTime = 0;
std::atomic<uint32_t> g_clockBase{0};

std::atomic<uint32_t> g_heldKeys{0};
std::atomic<int32_t> g_pauseAcknowledged{0};
std::atomic<int32_t> g_readySent{0};

// While a tape runs: the frame's input, latched once per frame wait (game
// thread only).
FrameInput g_latched;
std::function<void()> g_fetchHook;
std::function<bool()> g_presentWanted;
// Swapped by the window thread while the game thread may be reading it.
RankedMutex g_gamePresentLock(LockRank::GamePresentHook, "game-present hook");
std::shared_ptr<const std::function<bool()>> g_gamePresent;
std::atomic<uint64_t> g_frameWaits{0};
// Both change under the event lock, as the queue does.
std::atomic<uint64_t> g_posted{0};
std::atomic<uint64_t> g_taken{0};
}  // namespace

void DOB_PostEventWord(DobEvent word) {
  if (!EngineRunning()) return;
  std::lock_guard<RankedMutex> lock(BoundCore().eventLock);
  g_queue.push_back(word);
  g_posted.fetch_add(1);
}

void DOB_PostEvent(uint32_t type, uint32_t code) { DOB_PostEventWord(type | code); }

DobEvent DOB_WaitFrame(uint32_t extraMs) {
  if (!EngineRunning()) return 0;
  const TapeMode tape = CurrentTapeMode();
  TapeWorkEnds();
  Clock& clock = BoundCore().clock();
  HoldGate& hold = BoundCore().hold;
  hold.EnterSafe();
  // Only now: the window may take the request at once, and a request that
  // finds the game still drawing is not tried again. The timedemo shows
  // nothing while it runs, and a frame that left the screen as it was
  // (the menu between two trembles) wakes nobody.
  g_frameWaits.fetch_add(1, std::memory_order_relaxed);
  if (tape != TapeMode::Timedemo && (!g_presentWanted || g_presentWanted())) {
    std::shared_ptr<const std::function<bool()>> present;
    {
      std::lock_guard<RankedMutex> lock(g_gamePresentLock);
      present = g_gamePresent;
    }
    if (!present || !(*present)()) PostWindowMessage(WindowMessage::PresentRequest);
  }
  // One sleep to the frame's end, but never shorter than a step, so that a
  // frame that ran long still leaves the window a stretch to present in.
  // Differences, so the wait stays one frame when the 32-bit count wraps;
  // the loop only matters for a clock that wakes early.
  uint32_t now = clock.NowMs();
  uint32_t sleep = extraMs + kFrameStepMs;
  do {
    const uint32_t elapsed = now - g_lastFrameTime;
    if (elapsed < kFramePeriodMs && kFramePeriodMs - elapsed > sleep) sleep = kFramePeriodMs - elapsed;
    clock.SleepMs(sleep);
    now = clock.NowMs();
    sleep = 1;
  } while (now - g_lastFrameTime < kFramePeriodMs);
  g_lastFrameTime = now;
  if (g_fetchHook) g_fetchHook();
  // A window without the focus holds the game here, before it takes a word.
  hold.WaitWhileUnfocused();
  DobEvent word = 0;
  {
    std::lock_guard<RankedMutex> lock(BoundCore().eventLock);
    if (tape == TapeMode::Replay || tape == TapeMode::Timedemo) {
      // The tape is the input; of the live words only a quit counts (the
      // window closed, or Y), and the game's own words are on the tape too.
      for (DobEvent w : g_queue) {
        if (w == kQuitEvent) word = w;
      }
      g_taken.fetch_add(g_queue.size());
      g_queue.clear();
    } else if (!g_queue.empty()) {
      word = g_queue.front();
      g_queue.pop_front();
      g_taken.fetch_add(1);
    }
  }
  // Minimised or presenting: the game waits here, holding no lock.
  hold.LeaveSafe();
  g_clockBase.fetch_add(clock.NowMs() - g_lastFrameTime);
  if (tape == TapeMode::Off) return word;
  FrameInput live;
  live.clockMs = clock.NowMs() - g_clockBase.load();
  live.keys = g_heldKeys.load() & (kKeyLeft | kKeyRight | kKeyUp | kKeyDown);
  live.mouseX = MouseX();
  live.mouseY = MouseY();
  live.word = word;
  g_latched = TapeFrame(live);
  if (tape != TapeMode::Record && g_latched.word) {
    // A word from the tape counts as posted just now, so the checks that
    // drop words queued before a screen went live never drop it.
    std::lock_guard<RankedMutex> lock(BoundCore().eventLock);
    g_posted.fetch_add(1);
    g_taken.fetch_add(1);
  }
  if (tape != TapeMode::Record) SetMousePosition(g_latched.mouseX, g_latched.mouseY);
  TapeWorkBegins();
  return g_latched.word;
}

uint32_t DOB_GameClock() {
  if (!EngineRunning()) return 0;
  if (CurrentTapeMode() != TapeMode::Off) return g_latched.clockMs;
  return BoundCore().clock().NowMs() - g_clockBase.load();
}

void DOB_Sleep(uint32_t ms) {
  if (!EngineRunning()) return;
  BoundCore().clock().SleepMs(ms);
}

bool DOB_QuitPending() {
  if (!EngineRunning()) return true;
  // Waits while the window has no focus, as the frame fetch does: the
  // sequence waits with the rest of the game.
  BoundCore().hold.WaitWhileUnfocused();
  std::lock_guard<RankedMutex> lock(BoundCore().eventLock);
  for (DobEvent word : g_queue) {
    if (word == kQuitEvent) return true;
  }
  return false;
}

bool DOB_RestAtHoldPoint(uint32_t ms) {
  if (!EngineRunning()) return false;
  Clock& clock = BoundCore().clock();
  HoldGate& hold = BoundCore().hold;
  hold.EnterSafe();
  PostWindowMessage(WindowMessage::PresentRequest);
  const uint32_t start = clock.NowMs();
  bool whole = true;
  while (clock.NowMs() - start < ms) {
    if (DOB_QuitPending()) {
      whole = false;
      break;
    }
    const uint32_t left = ms - (clock.NowMs() - start);
    clock.SleepMs(left < kFrameStepMs ? left : kFrameStepMs);
  }
  hold.LeaveSafe();
  return whole && !DOB_QuitPending();
}

uint32_t DOB_PollKeys(DobEvent current) {
  if (!EngineRunning()) return 0;
  uint32_t bits = CurrentTapeMode() != TapeMode::Off ? g_latched.keys
                                                     : g_heldKeys.load() & (kKeyLeft | kKeyRight | kKeyUp | kKeyDown);
  if (current == kSelectPressed) bits |= kKeySelect;
  return bits;
}

void DOB_NotifyReady() {
  if (g_readySent.exchange(1) == 0) PostWindowMessage(WindowMessage::Ready);
}

void DOB_SetPauseAcknowledged(bool acknowledged) {
  g_pauseAcknowledged.exchange(acknowledged ? 1 : 0);
  BoundCore().hold.Changed();
}
bool DOB_PauseAcknowledged() { return g_pauseAcknowledged.load() != 0; }

void StartGameClock() {
  g_clockBase.store(BoundCore().clock().NowMs());
  g_lastFrameTime = 0;
  g_latched = FrameInput{};
  SetEngineRunning(true);
  DOB_SetPauseAcknowledged(false);
}

void SetHeldKey(uint32_t bit, bool held) {
  if (held) g_heldKeys.fetch_or(bit);
  else g_heldKeys.fetch_and(~bit);
}

void ClearHeldKeys() { g_heldKeys.store(0); }

void SetFrameFetchHook(std::function<void()> hook) { g_fetchHook = std::move(hook); }
void SetPresentWantedHook(std::function<bool()> hook) { g_presentWanted = std::move(hook); }
void SetGamePresentHook(std::shared_ptr<const std::function<bool()>> hook) {
  std::lock_guard<RankedMutex> lock(g_gamePresentLock);
  g_gamePresent = std::move(hook);
}
uint64_t FrameWaitCount() { return g_frameWaits.load(std::memory_order_relaxed); }

uint64_t PostedEventCount() { return g_posted.load(); }
uint64_t TakenEventCount() { return g_taken.load(); }

size_t PendingEventCount() {
  std::lock_guard<RankedMutex> lock(BoundCore().eventLock);
  return g_queue.size();
}

void ResetEventsForTest() {
  std::lock_guard<RankedMutex> lock(BoundCore().eventLock);
  g_taken.fetch_add(g_queue.size());
  g_queue.clear();
  g_readySent.store(0);
  g_lastFrameTime = 0;
  ClearHeldKeys();
}

}  // namespace fc
