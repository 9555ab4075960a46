// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shutdown_signals.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <initializer_list>

namespace fc {

namespace {

std::atomic<int> g_signal{0};
std::atomic<int> g_wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void NoteSignal(int signal) {
  // write may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  g_signal.store(signal);
  const int fd = g_wakeFd.load();
  const uint64_t one = 1;
  if (fd >= 0 && write(fd, &one, sizeof one) < 0) {
    // The loop wakes at its next timeout instead.
  }
  errno = saved;
}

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

void SetShutdownSignalWakeFd(int fd) { g_wakeFd.store(fd); }

int PendingShutdownSignal() { return g_signal.load(); }

void ClearShutdownSignal() { g_signal.store(0); }

}  // namespace fc
