// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/user_dirs.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/engine.h"

namespace fc {

namespace {

bool Absolute(const char* path) { return path && path[0] == '/'; }

std::string BaseFolder(const char* variable, const char* underHome) {
  const passwd* pw = ::getpwuid(::getuid());
  std::string base = XdgBaseFolder(std::getenv(variable), std::getenv("HOME"), pw ? pw->pw_dir : nullptr,
                                   underHome);
  static std::once_flag told;
  if (base.empty())
    std::call_once(told, [] {
      WarnLine("flitcatch: no home folder (HOME is not an absolute path and the user has no home in the "
               "passwd entry); settings, scores and music recordings are not kept");
    });
  return base;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string XdgBaseFolder(const char* xdgValue, const char* homeValue, const char* passwdHome,
                          const char* underHome) {
  std::string base;
  if (Absolute(xdgValue)) base = xdgValue;
  else if (Absolute(homeValue)) base = std::string(homeValue);
  else if (Absolute(passwdHome)) base = std::string(passwdHome);
  else return base;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (!Absolute(xdgValue)) base += underHome;
  return base;
}

std::string UserDataHome() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }
std::string UserConfigHome() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }
std::string UserCacheHome() { return BaseFolder("XDG_CACHE_HOME", "/.cache"); }

// For base "/a/b" and name "c" this tries /a, /a/b and /a/b/c; the last round has slash at npos,
// which makes substr take the whole path.
std::string MakeUserFolder(const std::string& base, const std::string& name) {
  if (base.empty() || base[0] != '/' || name.empty()) return std::string();
  std::string path = base + "/" + name;
  // Every missing folder from the root down.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    if (slash == std::string::npos) break;
  }
  // EEXIST is also what a plain file in the way gives, so the finished path is looked at once
  // more.
  if (!IsFolder(path)) return std::string();
  return path + "/";
}

}  // namespace fc
