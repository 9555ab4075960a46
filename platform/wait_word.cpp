// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's wait on a word: std::atomic's wait, a futex under Linux.
#include "platform/wait_word.h"

namespace fc {

void WaitWhile(std::atomic<uint32_t>& word, uint32_t seen) { word.wait(seen, std::memory_order_acquire); }

void Wake(std::atomic<uint32_t>& word) { word.notify_one(); }

}  // namespace fc
