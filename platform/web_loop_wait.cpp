// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window loop's sleep in the browser. The loop runs in a worker, and
// SDL's handlers on the page's thread hand it each input event as a call
// queued for this thread, which runs only when the thread asks for its
// queued calls. The loop therefore sleeps on a word of its own (a futex):
// a window message from the game bumps it, and so does the page (web/pre.js)
// right after each input event it has handed over (the page also counts
// those in the word after it), so the loop wakes for input at once and
// otherwise sleeps until its deadline.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <climits>
#include <cmath>

#include "platform/loop_wait.h"

namespace fc {

namespace {

class BrowserWait final : public LoopWait {
 public:
  BrowserWait() {
    MAIN_THREAD_EM_ASM({ Module['fcLoopWord'] = $0; }, &words_[0]);
  }
  ~BrowserWait() override {
    MAIN_THREAD_EM_ASM({ Module['fcLoopWord'] = 0; });
  }

  Woken Wait(int timeoutMs) override {
    emscripten_current_thread_process_queued_calls();
    const uint32_t now = words_[0].load();
    if (now == seenWake_ && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
      emscripten_futex_wait(&words_[0], now, timeoutMs < 0 ? INFINITY : double(timeoutMs));
      emscripten_current_thread_process_queued_calls();
    }
    const uint32_t wake = words_[0].load(), input = words_[1].load();
    const bool woken = wake != seenWake_, fromPage = input != seenInput_;
    seenWake_ = wake;
    seenInput_ = input;
    if (fromPage) return Woken::Display;
    return woken ? Woken::Message : Woken::Timeout;
  }

  void Wake() override {
    words_[0].fetch_add(1);
    emscripten_futex_wake(&words_[0], INT_MAX);
  }
  // A browser sends no signals: nothing to look for between wake-ups.
  bool WakesOnSignals() const override { return true; }
  uint32_t WakeEventType() const override { return 0; }

 private:
  // The futex word, then the page's count of input events handed over.
  std::atomic<uint32_t> words_[2] = {0, 0};
  uint32_t seenWake_ = 0, seenInput_ = 0;
};

}  // namespace

std::unique_ptr<LoopWait> LoopWait::For(SDL_Window*) { return std::make_unique<BrowserWait>(); }

}  // namespace fc
