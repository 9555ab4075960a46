// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/thread_priority.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fc {

void LowerThisThreadPriority() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // On Linux a thread's nice value is its own: PRIO_PROCESS with a thread id.
  constexpr int kLowNice = 10;
  const id_t thread = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, thread);
  if (errno == 0 && now < kLowNice) (void)setpriority(PRIO_PROCESS, thread, kLowNice);
#endif
}

}  // namespace fc
