// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/soundfont_search.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/engine.h"

namespace fc {

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> SoundfontCandidates(const char* dataDirs) {
  // What Debian's soundfont packages install (fluid-soundfont-gm, and the
  // default-GM names that fluid-soundfont-gm, timgm6mb-soundfont and
  // musescore-general-soundfont register as alternatives, the last as .sf3).
  static const char* const kNames[] = {
      "sounds/sf2/FluidR3_GM.sf2",
      "sounds/sf2/default-GM.sf2",
      "sounds/sf2/TimGM6mb.sf2",
      "sounds/sf3/default-GM.sf3",
  };
  // The data folders by the XDG rules: the list in order, relative entries
  // ignored, the default when it is unset or names none.
  std::vector<std::string> folders;
  const std::string list = dataDirs ? dataDirs : "";
  for (size_t from = 0; from <= list.size();) {
    size_t end = list.find(':', from);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(from, end - from);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
    from = end + 1;
  }
  if (folders.empty()) folders = {"/usr/local/share", "/usr/share"};
  std::vector<std::string> candidates;
  for (const std::string& folder : folders) {
    for (const char* name : kNames) candidates.push_back((folder == "/" ? "" : folder) + "/" + name);
  }
  return candidates;
}

std::string FindSoundfont() {
  if (const char* env = std::getenv("FLITCATCH_SOUNDFONT")) {
    if (IsFile(env)) return env;
    LogLine("music: soundfont %s (FLITCATCH_SOUNDFONT) is not a readable file", env);
    return "";
  }
  for (const std::string& path : SoundfontCandidates(std::getenv("XDG_DATA_DIRS"))) {
    if (IsFile(path)) return path;
    LogLine("music: soundfont %s not found", path.c_str());
  }
  return "";
}

}  // namespace fc
