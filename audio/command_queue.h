// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed-size single-producer, single-consumer ring of commands: the game
// thread pushes, the audio thread pops at the start of each render. Neither
// side ever blocks or allocates, which is what lets the audio callback run
// without a lock.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace fc {

template <typename T, size_t Capacity>
class CommandQueue {
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

 public:
  // Producer side. False when the ring is full.
  bool Push(const T& item) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == Capacity) return false;
    items_[head & (Capacity - 1)] = item;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Producer side: slots that can be pushed now (more may free up while
  // the consumer runs).
  size_t FreeSlots() const { return Capacity - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire)); }

  // Consumer side. False when the ring is empty.
  bool Pop(T& item) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    item = items_[tail & (Capacity - 1)];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

 private:
  std::array<T, Capacity> items_{};
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace fc
