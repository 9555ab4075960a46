// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Mutexes with a rank and a name, so that the lock order the engine keeps
// (docs/ARCHITECTURE.md) is checked as it runs. Every lock of the program is
// one of these; they work with std::lock_guard, std::unique_lock and
// std::condition_variable_any. In debug and sanitizer builds
// (FC_LOCK_ORDER_CHECKS) each thread keeps the list of what it holds, and
// taking a lock of lower rank than one held prints both names on stderr and
// aborts: the deadlock that order would allow is reported on the first run
// that takes the two locks the wrong way round, not on the rare one that
// hangs. Other builds keep neither rank nor name and forward every call.
// Any thread.
#pragma once

#include <chrono>
#include <mutex>
#include <type_traits>

#include "core/lock_ranks.h"

namespace fc {

#ifdef FC_LOCK_ORDER_CHECKS
inline constexpr bool kLockOrderChecks = true;
#else
inline constexpr bool kLockOrderChecks = false;
#endif

namespace lock_order {
// The calling thread takes (or took, through try_lock) `mutex`. Taking
// aborts when the thread holds a lock of higher rank, or already holds this
// one and it is not recursive (it would wait for itself for ever).
void WillLock(const void* mutex, int rank, const char* name, bool recursive);
void Locked(const void* mutex, int rank, const char* name);
void Unlocked(const void* mutex);
}  // namespace lock_order

template <class Mutex, bool Checked = kLockOrderChecks>
class BasicRankedMutex;

// The checking form: rank and name kept, every lock and unlock noted.
template <class Mutex>
class BasicRankedMutex<Mutex, true> {
 public:
  BasicRankedMutex(LockRank rank, const char* name) : rank_(static_cast<int>(rank)), name_(name) {}
  BasicRankedMutex(const BasicRankedMutex&) = delete;
  BasicRankedMutex& operator=(const BasicRankedMutex&) = delete;

  void lock() {
    lock_order::WillLock(this, rank_, name_, std::is_same_v<Mutex, std::recursive_mutex>);
    mutex_.lock();
    lock_order::Locked(this, rank_, name_);
  }
  bool try_lock() {
    if (!mutex_.try_lock()) return false;
    lock_order::Locked(this, rank_, name_);
    return true;
  }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& timeout) {
    if (!mutex_.try_lock_for(timeout)) return false;
    lock_order::Locked(this, rank_, name_);
    return true;
  }
  void unlock() {
    lock_order::Unlocked(this);
    mutex_.unlock();
  }
  const char* name() const { return name_; }

 private:
  Mutex mutex_;
  int rank_;
  const char* name_;
};

// The release form: the mutex alone.
template <class Mutex>
class BasicRankedMutex<Mutex, false> {
 public:
  constexpr BasicRankedMutex(LockRank, const char*) {}
  BasicRankedMutex(const BasicRankedMutex&) = delete;
  BasicRankedMutex& operator=(const BasicRankedMutex&) = delete;

  void lock() { mutex_.lock(); }
  bool try_lock() { return mutex_.try_lock(); }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& timeout) {
    return mutex_.try_lock_for(timeout);
  }
  void unlock() { mutex_.unlock(); }

 private:
  Mutex mutex_;
};

static_assert(sizeof(BasicRankedMutex<std::mutex, false>) == sizeof(std::mutex),
              "outside the checking builds a ranked mutex is the mutex alone");

using RankedMutex = BasicRankedMutex<std::mutex>;
using RankedRecursiveMutex = BasicRankedMutex<std::recursive_mutex>;
using RankedTimedMutex = BasicRankedMutex<std::timed_mutex>;

}  // namespace fc
