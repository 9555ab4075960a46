// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The one source of time for the whole program: system milliseconds and
// sleep. The real clock reads the monotonic clock; the virtual clock, used by
// tests and replays, advances only when somebody sleeps, so a frame loop on
// it runs as fast as the CPU allows.
#pragma once

#include <atomic>
#include <cstdint>

namespace fc {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
  virtual uint32_t NowMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  // Wall-clock seconds (the time of day the game seeds its generator from).
  virtual uint32_t WallSeconds() = 0;
};

class RealClock : public Clock {
 public:
  uint32_t NowMs() override;
  void SleepMs(uint32_t ms) override;
  uint32_t WallSeconds() override;
};

// Time moves only through SleepMs and Advance. Safe to share between threads:
// every sleeper advances the same counter.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(uint32_t startMs = 1000) : now_(startMs) {}
  uint32_t NowMs() override { return now_.load(); }
  void SleepMs(uint32_t ms) override { now_.fetch_add(ms); }
  void Advance(uint32_t ms) { now_.fetch_add(ms); }
  // A fixed date plus the virtual time, so that seeds repeat run after run.
  uint32_t WallSeconds() override { return 1700000000u + now_.load() / 1000; }

 private:
  std::atomic<uint32_t> now_;
};

}  // namespace fc
