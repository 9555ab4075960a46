/*
 * Works out the user's base folders from the environment and makes folders below them. An empty
 * string stands for failure all the way from Home through BaseFolder to MakeUserFolder, so each
 * result can be passed on without a check in between.
 */
#include "platform/user_dirs.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fc {

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // The password database answers when HOME is unset or not absolute.
  if (const passwd* pw = ::getpwuid(::getuid()))
    if (pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return std::string();
}

std::string BaseFolder(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  std::string base;
  if (value && value[0] == '/') {
    base = value;
  } else {
    base = Home();
    if (base.empty()) return base;
    base += underHome;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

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
