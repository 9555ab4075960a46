// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>

#include "core/ranked_mutex.h"

namespace fc::lock_order {

namespace {

struct Held {
  const void* mutex;
  int rank;
  const char* name;
};

// Deeper nesting than this is not in the program; what goes past it is not
// tracked.
constexpr int kMaxHeld = 32;

thread_local Held t_held[kMaxHeld];
thread_local int t_count = 0;

}  // namespace

void WillLock(const void* mutex, int rank, const char* name, bool recursive) {
  for (int i = 0; i < t_count; ++i) {
    if (t_held[i].mutex != mutex) continue;
    // Taking a recursive lock this thread already holds cannot wait.
    if (recursive) return;
    std::fprintf(stderr, "flitcatch: lock order broken: taking \"%s\" again while holding it\n", name);
    std::fflush(stderr);
    std::abort();
  }
  for (int i = 0; i < t_count; ++i) {
    if (t_held[i].rank > rank) {
      std::fprintf(stderr, "flitcatch: lock order broken: taking \"%s\" (rank %d) while holding \"%s\" (rank %d)\n",
                   name, rank, t_held[i].name, t_held[i].rank);
      std::fflush(stderr);
      std::abort();
    }
  }
}

void Locked(const void* mutex, int rank, const char* name) {
  if (t_count < kMaxHeld) t_held[t_count++] = Held{mutex, rank, name};
}

void Unlocked(const void* mutex) {
  // Locks need not be let go in the reverse order they were taken in.
  for (int i = t_count - 1; i >= 0; --i) {
    if (t_held[i].mutex != mutex) continue;
    for (int j = i + 1; j < t_count; ++j) t_held[j - 1] = t_held[j];
    --t_count;
    return;
  }
}

}  // namespace fc::lock_order
