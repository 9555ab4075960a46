// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace fc {

uint32_t RealClock::NowMs() {
  using namespace std::chrono;
  // Keeps the low 32 bits, so the count wraps to 0 every 2^32 ms, about 49.7 days.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void RealClock::SleepMs(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t RealClock::WallSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

}  // namespace fc
