// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/config_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/save_guard.h"
#include "platform/stale_temporaries.h"
#include "platform/user_dirs.h"

namespace fc {

namespace {

// Makes each prefix of the path in turn: for "/a/b" the loop stops at 2 and 4, making "/a" and
// then "/a/b". Starting at 1 skips the leading slash.
bool MakeDirectories(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir gives for a plain file of that name, so the end result is checked to
  // be a directory.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkstemp's pattern, after the file's own name.
constexpr const char* kTemporarySuffix = ".XXXXXX";

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string SettingsFilePath() {
  std::string base = UserConfigHome();
  if (base.empty()) return base;
  return base + "/flitcatch/settings.ini";
}

bool ReadSettingsText(const std::string& path, size_t maxBytes, std::string& text,
                      std::string& why, bool* missing) {
  text.clear();
  if (missing) *missing = false;
  // Non-blocking, so a FIFO in its place cannot hold the start.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const bool absent = errno == ENOENT;
    if (missing) *missing = absent;
    why = absent ? "no such file" : Reason("cannot open");
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return false;
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = Reason("cannot read");
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (text.size() + static_cast<size_t>(n) > maxBytes) {
      why = "longer than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return false;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteSettingsText(const std::string& path, const std::string& text, std::string& why) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) {
    why = "no folder for the settings";
    return false;
  }
  std::string dir = path.substr(0, slash);
  if (!MakeDirectories(dir)) {
    why = Reason(("cannot make " + dir).c_str());
    return false;
  }
  const SaveInProgress saving;
  std::string temp = path + kTemporarySuffix;
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    why = Reason("cannot create a temporary file");
    return false;
  }
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else p += n, left -= static_cast<size_t>(n);
  }
  if (!ok) why = Reason("cannot write");
  if (ok && ::fsync(fd) != 0) ok = false, why = Reason("cannot sync");
  if (::close(fd) != 0 && ok) ok = false, why = Reason("cannot close");
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false, why = Reason("cannot rename");
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void RemoveStaleSettingsTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return;
  RemoveStaleTemporaries(path.substr(0, slash + 1), path.substr(slash + 1) + ".");
}

}  // namespace fc
