// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/core_parts.h"

#include <atomic>

namespace fc {

namespace {
RealClock g_realClock;

CoreParts& DefaultParts() {
  static CoreParts parts;
  return parts;
}

std::atomic<CoreParts*> g_bound{nullptr};
}  // namespace

void CoreParts::UseClock(Clock* clock) { clock_ = clock ? clock : &g_realClock; }

void BindCore(CoreParts* parts) { g_bound.store(parts, std::memory_order_release); }

CoreParts& BoundCore() {
  CoreParts* parts = g_bound.load(std::memory_order_acquire);
  return parts ? *parts : DefaultParts();
}

}  // namespace fc
