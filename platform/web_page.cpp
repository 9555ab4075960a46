// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web_page.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fc {

namespace {

// Descriptors closed one by one where close_range is missing.
constexpr int kMaxDescriptorToClose = 65536;

// The program's full path, as execvp would find it; empty when none.
std::string FindOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : "";
  const char* path = std::getenv("PATH");
  std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + "/" + program;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::string();
}

void CloseFrom(int first, int limit) {
  if (::close_range(static_cast<unsigned>(first), ~0u, 0) == 0) return;
  for (int fd = first; fd < limit; ++fd) ::close(fd);
}

// The helper between fork and exec: only calls that are safe after a fork
// in a program with threads. Its child runs the program with /dev/null for
// input and output and only `report` (closed by the exec) besides; the
// helper itself ends at once, so the program is nobody's child to wait for.
[[noreturn]] void RunHelper(const char* file, char* const argv[], int report, int limit) {
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) ::_exit(1);
  if (::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0 || ::dup2(report, 3) < 0) ::_exit(1);
  if (::fcntl(3, F_SETFD, FD_CLOEXEC) != 0) ::_exit(1);
  CloseFrom(4, limit);
  const pid_t child = ::fork();
  if (child < 0) ::_exit(1);
  if (child == 0) {
    ::execve(file, argv, environ);
    const int error = errno;
    (void)!::write(3, &error, sizeof error);
    ::_exit(127);
  }
  ::_exit(0);
}

}  // namespace

bool OpenWebPage(const std::string& address, std::string& why, const std::string& program) {
  if (!IsWebAddress(address)) {
    why = "not a web address: " + address;
    return false;
  }
  const std::string file = FindOnPath(program);
  if (file.empty()) {
    why = "cannot find " + program + " to open " + address;
    return false;
  }
  // Everything the helper needs is made before the fork.
  std::string name = program, page = address;
  char* argv[] = {name.data(), page.data(), nullptr};
  const long openMax = ::sysconf(_SC_OPEN_MAX);
  const int limit = openMax > 0 && openMax < kMaxDescriptorToClose ? static_cast<int>(openMax) : kMaxDescriptorToClose;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    why = std::string("cannot start ") + program + ": " + std::strerror(errno);
    return false;
  }
  // Above the standard three, which the helper replaces (a game started
  // with one of them closed would get the pipe there).
  const int reportEnd = ::fcntl(report[1], F_DUPFD_CLOEXEC, 4);
  ::close(report[1]);
  if (reportEnd < 0) {
    why = std::string("cannot start ") + program + ": " + std::strerror(errno);
    ::close(report[0]);
    return false;
  }
  const pid_t helper = ::fork();
  if (helper == 0) RunHelper(file.c_str(), argv, reportEnd, limit);
  ::close(reportEnd);
  if (helper < 0) {
    why = std::string("cannot start ") + program + ": " + std::strerror(errno);
    ::close(report[0]);
    return false;
  }
  int status = 0;
  while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
  }
  // Nothing comes back once the program has started: the exec closes the
  // pipe. An error number comes back when it could not.
  int error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) {
    why = "cannot run " + file + ": " + std::strerror(error);
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = std::string("cannot start ") + program;
    return false;
  }
  return true;
}

}  // namespace fc
