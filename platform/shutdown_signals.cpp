#include "platform/shutdown_signals.h"

#include <atomic>
#include <csignal>

namespace fc {

namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void NoteSignal(int signal) { g_signal.store(signal); }

}  // namespace

void InstallShutdownSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

int PendingShutdownSignal() { return g_signal.load(); }

void ClearShutdownSignal() { g_signal.store(0); }

}  // namespace fc
