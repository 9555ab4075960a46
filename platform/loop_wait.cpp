// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/loop_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/engine.h"
#include "platform/shutdown_signals.h"

namespace fc {

namespace {

// SDL's own wait, woken by a user event pushed into its queue.
class SdlEventWait final : public LoopWait {
 public:
  SdlEventWait() : wakeType_(SDL_RegisterEvents(1)) {}

  Woken Wait(int timeoutMs) override {
    // With no event pointer the event stays in the queue for the loop.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
    return Woken::Message;
  }
  void Wake() override {
    SDL_Event e{};
    e.type = wakeType_;
    SDL_PushEvent(&e);
  }
  bool WakesOnSignals() const override { return false; }
  uint32_t WakeEventType() const override { return wakeType_ == uint32_t(-1) ? 0 : wakeType_; }

 private:
  uint32_t wakeType_;
};

#if defined(SDL_VIDEO_DRIVER_X11)
// poll() on the X connection and an eventfd. Xlib is reached through the
// library SDL has loaded already, so nothing new is linked for it.
class X11Wait final : public LoopWait {
 public:
  using DisplayFn = int (*)(Display*);
  using QueuedFn = int (*)(Display*, int);

  static std::unique_ptr<LoopWait> Make(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
      return nullptr;
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return nullptr;
    auto number = reinterpret_cast<DisplayFn>(dlsym(lib, "XConnectionNumber"));
    auto flush = reinterpret_cast<DisplayFn>(dlsym(lib, "XFlush"));
    auto queued = reinterpret_cast<QueuedFn>(dlsym(lib, "XEventsQueued"));
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (!number || !flush || !queued || wake < 0) {
      if (wake >= 0) close(wake);
      dlclose(lib);
      return nullptr;
    }
    return std::unique_ptr<LoopWait>(
        new X11Wait(lib, info.info.x11.display, number(info.info.x11.display), wake, flush, queued));
  }

  ~X11Wait() override {
    SetShutdownSignalWakeFd(-1);
    close(wake_);
    dlclose(lib_);
  }

  Woken Wait(int timeoutMs) override {
    // Requests still in Xlib's buffer go out, and events Xlib has read
    // already (while waiting for a reply, say) are not in the socket any
    // more: those are taken without sleeping.
    flush_(display_);
    if (queued_(display_, kQueuedAlready) > 0) return Woken::Display;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return Woken::Message;
    pollfd fds[2] = {{xfd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    const int n = poll(fds, 2, timeoutMs);
    if (n == 0) return Woken::Timeout;
    if (n < 0) return errno == EINTR ? Woken::Message : Woken::Timeout;
    if (fds[1].revents & POLLIN) {
      uint64_t count = 0;
      if (read(wake_, &count, sizeof count) < 0) count = 0;  // another wake-up took it: nothing lost
    }
    return fds[0].revents ? Woken::Display : Woken::Message;
  }

  void Wake() override {
    const uint64_t one = 1;
    // Only fails when the counter is near its limit, and then a wake-up is
    // pending anyway.
    if (write(wake_, &one, sizeof one) < 0) return;
  }
  bool WakesOnSignals() const override { return true; }
  uint32_t WakeEventType() const override { return 0; }

 private:
  static constexpr int kQueuedAlready = 0;

  X11Wait(void* lib, Display* display, int xfd, int wake, DisplayFn flush, QueuedFn queued)
      : lib_(lib), display_(display), xfd_(xfd), wake_(wake), flush_(flush), queued_(queued) {
    SetShutdownSignalWakeFd(wake_);
  }

  void* lib_;
  Display* display_;
  int xfd_;
  int wake_;
  DisplayFn flush_;
  QueuedFn queued_;
};
#endif

}  // namespace

std::unique_ptr<LoopWait> LoopWait::For(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string(driver) == "x11") {
    if (auto wait = X11Wait::Make(window)) return wait;
    LogLine("window: the X connection cannot be waited on directly; SDL's event wait it is");
  }
#else
  (void)window;
#endif
  return std::make_unique<SdlEventWait>();
}

}  // namespace fc
