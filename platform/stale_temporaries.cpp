// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/stale_temporaries.h"

#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fc {

namespace {

constexpr time_t kStaleTemporarySeconds = 60;
// mkstemp's "XXXXXX".
constexpr size_t kUniquePartLength = 6;

}  // namespace

void RemoveStaleTemporaries(const std::string& dir, const std::string& prefix) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::string folder = !dir.empty() && dir.back() == '/' ? dir : dir + "/";
  const time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() != prefix.size() + kUniquePartLength || name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st;
    const std::string path = folder + name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime + kStaleTemporarySeconds < now)
      ::unlink(path.c_str());
  }
  ::closedir(d);
}

}  // namespace fc
