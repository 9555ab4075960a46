// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A word that one thread sleeps on until another changes it and wakes it:
// the music worker's wait for work (audio/music_stream.cpp). On the desktop
// it is std::atomic's own wait; the browser build's C++ library has no
// futex behind that wait and polls, waking its waiter every few
// milliseconds, so there it sleeps in a futex wait of Emscripten's instead.
// WaitWhile from any thread that may block (not the page's own thread);
// Wake from any thread, the page's too (it never blocks).
#pragma once

#include <atomic>
#include <cstdint>

namespace fc {

// Returns once `word` holds something other than `seen` (at once when it
// does already); what the changer wrote before its change is seen after.
void WaitWhile(std::atomic<uint32_t>& word, uint32_t seen);
// Wakes a thread waiting on `word`, after the caller has changed it.
void Wake(std::atomic<uint32_t>& word);

}  // namespace fc
