// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The lock-order checker: locks taken in rising rank pass, in any unlock
// order, through lock_guard, unique_lock and condition_variable_any; a lock
// of lower rank taken under one of higher rank aborts naming both. The
// checking form is used directly, so the rule is tested in every build.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/ranked_mutex.h"

namespace fc {
namespace {

using CheckedMutex = BasicRankedMutex<std::mutex, true>;
using CheckedRecursiveMutex = BasicRankedMutex<std::recursive_mutex, true>;

TEST(RankedMutexTest, RisingOrderAndAnyUnlockOrderPass) {
  CheckedMutex low(LockRank::Events, "low");
  CheckedMutex mid(LockRank::Display, "mid");
  CheckedMutex high(LockRank::Audio, "high");
  {
    std::lock_guard<CheckedMutex> a(low);
    std::lock_guard<CheckedMutex> b(mid);
    std::lock_guard<CheckedMutex> c(high);
  }
  // Let go of the lowest first; what is held afterwards is only the higher
  // one, so taking a lock between them would break the order.
  std::unique_lock<CheckedMutex> a(low);
  std::unique_lock<CheckedMutex> c(high);
  a.unlock();
  c.unlock();
  // With nothing held, any lock may be taken again.
  std::lock_guard<CheckedMutex> again(low);
}

TEST(RankedMutexTest, ARecursiveLockMayBeTakenAgainOverHigherOnes) {
  CheckedRecursiveMutex display(LockRank::Display, "display");
  CheckedMutex audio(LockRank::Audio, "audio");
  std::lock_guard<CheckedRecursiveMutex> outer(display);
  std::lock_guard<CheckedMutex> inner(audio);
  std::lock_guard<CheckedRecursiveMutex> reentered(display);
}

TEST(RankedMutexTest, ConditionWaitLetsGoAndTakesBack) {
  CheckedMutex gate(LockRank::HoldGate, "gate");
  std::condition_variable_any changed;
  bool open = false;
  std::thread opener([&] {
    std::lock_guard<CheckedMutex> lock(gate);
    open = true;
    changed.notify_all();
  });
  {
    std::unique_lock<CheckedMutex> lock(gate);
    changed.wait(lock, [&] { return open; });
  }
  opener.join();
  // The wait left nothing behind in the held list.
  CheckedMutex lower(LockRank::Events, "lower");
  std::lock_guard<CheckedMutex> lock(lower);
}

TEST(RankedMutexDeathTest, LowerRankUnderHigherAbortsNamingBoth) {
  struct Case {
    LockRank held;
    LockRank taken;
  } cases[] = {
      {LockRank::Display, LockRank::Events},
      {LockRank::Audio, LockRank::Display},
      {LockRank::Log, LockRank::Shutdown},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          CheckedMutex held(c.held, "held-lock-name");
          CheckedMutex taken(c.taken, "taken-lock-name");
          std::lock_guard<CheckedMutex> a(held);
          std::lock_guard<CheckedMutex> b(taken);
        },
        "taking \"taken-lock-name\".*while holding \"held-lock-name\"");
  }
}

TEST(RankedMutexDeathTest, APlainLockTakenAgainByItsHolderAborts) {
  EXPECT_DEATH(
      {
        CheckedMutex events(LockRank::Events, "events");
        std::lock_guard<CheckedMutex> a(events);
        std::lock_guard<CheckedMutex> b(events);
      },
      "taking \"events\" again while holding it");
}

TEST(RankedMutexDeathTest, AnInversionIsFoundWhateverElseIsHeld) {
  // The one held above the taken lock sits under a correctly ordered one.
  EXPECT_DEATH(
      {
        CheckedMutex events(LockRank::Events, "events");
        CheckedMutex output(LockRank::VideoOutput, "output");
        CheckedMutex display(LockRank::Display, "display");
        std::lock_guard<CheckedMutex> a(events);
        std::lock_guard<CheckedMutex> b(output);
        std::lock_guard<CheckedMutex> c(display);
      },
      "taking \"display\".*while holding \"output\"");
}

}  // namespace
}  // namespace fc
