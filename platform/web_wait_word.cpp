// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's wait on a word: Emscripten's futex (Atomics.wait), which
// sleeps until it is woken, where std::atomic's wait would poll.
#include <emscripten/threading.h>

#include <cmath>

#include "platform/wait_word.h"

namespace fc {

void WaitWhile(std::atomic<uint32_t>& word, uint32_t seen) {
  // A futex wait may return without a wake-up: look again.
  while (word.load(std::memory_order_acquire) == seen) emscripten_futex_wait(&word, seen, INFINITY);
}

void Wake(std::atomic<uint32_t>& word) { emscripten_futex_wake(&word, 1); }

}  // namespace fc
