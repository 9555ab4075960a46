// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/run_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fc {

namespace {

constexpr time_t kStaleRunFolderSeconds = 60;
// mkdtemp's "XXXXXX".
constexpr size_t kUniquePartLength = 6;

// The folder's own descriptor carries the lock: nothing inside it is needed.
int OpenFolder(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

std::string TemporaryFolderBase() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

RunFolder::~RunFolder() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool RunFolder::Make(const std::string& base, const std::string& prefix, std::string& why) {
  Remove();
  std::string pattern = (base == "/" ? base : base + "/") + prefix + "XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    why = "cannot make a folder in " + base + ": " + std::strerror(errno);
    return false;
  }
  lockFd_ = OpenFolder(pattern);
  if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    why = "cannot lock " + pattern + ": " + std::strerror(errno);
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    ::rmdir(pattern.c_str());
    return false;
  }
  path_ = pattern;
  return true;
}

void RunFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

void RemoveStaleRunFolders(const std::string& base, const std::string& prefix) {
  DIR* d = ::opendir(base.c_str());
  if (!d) return;
  const std::string folder = base == "/" ? base : base + "/";
  const time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() != prefix.size() + kUniquePartLength || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = folder + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_mtime + kStaleRunFolderSeconds >= now)
      continue;
    const int fd = OpenFolder(path);
    if (fd < 0) continue;
    // Still the folder looked at, and no live run holds it.
    struct stat opened;
    if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    ::close(fd);
  }
  ::closedir(d);
}

}  // namespace fc
