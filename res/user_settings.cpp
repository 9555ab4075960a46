// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/user_settings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/engine.h"
#include "platform/config_file.h"
#include "platform/web_page.h"
#include "res/ini_reader.h"
#include "res/language.h"

namespace fc {

namespace {

constexpr size_t kMaxSettingsBytes = 16384;

// Matches exact lower-case words only, and leaves out untouched on a mismatch so the default
// survives.
bool ReadBool(const char* text, bool& out) {
  if (!std::strcmp(text, "1") || !std::strcmp(text, "yes") || !std::strcmp(text, "true")) {
    out = true;
    return true;
  }
  if (!std::strcmp(text, "0") || !std::strcmp(text, "no") || !std::strcmp(text, "false")) {
    out = false;
    return true;
  }
  return false;
}

bool ReadPercent(const char* text, int& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  // The whole text must be one number: an empty value stops at end == text, and "80%" fails on the
  // leftover '%'.
  if (end == text || *end != '\0' || errno != 0 || v < 0 || v > 100) return false;
  out = static_cast<int>(v);
  return true;
}

// A language code ("de", "pt_BR"); whether the game speaks it is asked when
// the language is chosen, so a code from a newer version is kept.
bool ReadLanguage(const char* text, std::string& out) {
  for (const char* c = text; *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != '-') return false;
  out = text;
  return true;
}

// An address is taken as the rest of the line stands: '#' and ';' are
// parts of addresses, not comments.
bool ReadWebAddress(const std::string& line, size_t equals, std::string& out) {
  const size_t start = line.find_first_not_of(" \t", equals + 1);
  if (start == std::string::npos) return true;
  std::string address = line.substr(start);
  address.erase(address.find_last_not_of(" \t\r") + 1);
  if (!address.empty() && !IsWebAddress(address)) return false;
  out = address;
  return true;
}

}  // namespace

bool ParseUserSettings(const std::string& text, UserSettings& settings, std::string& problem) {
  settings = UserSettings{};
  problem.clear();
  std::istringstream in(text);
  std::string line, section;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (problem.empty()) problem = "line " + std::to_string(number) + ": " + why;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.size() >= kIniLineBytes) {
      fail("line too long");
      continue;
    }
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#' || line[start] == ';') continue;
    if (line[start] == '[') {
      size_t close = line.find(']', start);
      if (close == std::string::npos) {
        fail("unclosed section name");
        section.clear();
        continue;
      }
      section = line.substr(start + 1, close - start - 1);
      continue;
    }
    size_t equals = line.find('=', start);
    if (equals == std::string::npos) {
      fail("no '=' after the name");
      continue;
    }
    std::string key = line.substr(start, equals - start);
    key.erase(key.find_last_not_of(" \t") + 1);
    char value[kIniLineBytes];
    int position = static_cast<int>(equals);
    if (DOB_IniNextElement(line.c_str(), position, ';', value) != 1) value[0] = '\0';

    bool ok = true;
    if (section == "Display" && key == "fullscreen") ok = ReadBool(value, settings.fullscreen);
    else if (section == "Display" && key == "smooth") ok = ReadBool(value, settings.smooth);
    else if (section == "Sound" && key == "volume") ok = ReadPercent(value, settings.volume);
    else if (section == "Sound" && key == "music_volume") ok = ReadPercent(value, settings.musicVolume);
    else if (section == "Sound" && key == "effects_volume")
      ok = ReadPercent(value, settings.effectsVolume);
    else if (section == "Sound" && key == "mute") ok = ReadBool(value, settings.mute);
    else if (section == "Display" && key == "language") ok = ReadLanguage(value, settings.language);
    else if (section == "Links" && key == "feedback") ok = ReadWebAddress(line, equals, settings.feedbackPage);
    if (!ok) fail("'" + key + "' cannot be '" + value + "'");
  }
  return problem.empty();
}

std::string FormatUserSettings(const UserSettings& s) {
  std::ostringstream out;
  out << "# Flitcatch settings. Volumes are percent (0 to 100).\n"
      << "[Display]\n"
      << "fullscreen = " << (s.fullscreen ? 1 : 0) << "\n"
      << "smooth = " << (s.smooth ? 1 : 0) << "\n"
      << "# The language chosen with the menu's flag; empty follows the desktop's.\n"
      << "language = " << s.language << "\n"
      << "[Sound]\n"
      << "volume = " << s.volume << "\n"
      << "music_volume = " << s.musicVolume << "\n"
      << "effects_volume = " << s.effectsVolume << "\n"
      << "mute = " << (s.mute ? 1 : 0) << "\n"
      << "[Links]\n"
      << "# The page the menu's feedback sign opens (http:// or https://).\n"
      << "feedback = " << s.feedbackPage << "\n";
  return out.str();
}

UserSettings LoadUserSettings() {
  UserSettings settings;
  // Without a home folder that has been said once already.
  std::string path = SettingsFilePath();
  if (path.empty()) return settings;
  RemoveStaleSettingsTemporaries(path);
  std::string text, why;
  bool missing = false;
  if (!ReadSettingsText(path, kMaxSettingsBytes, text, why, &missing)) {
    // The first run has no file, which is no fault worth a line.
    if (missing) LogLine("settings %s: not there yet; using the defaults", path.c_str());
    else std::fprintf(stderr, "flitcatch: settings %s: %s; using the defaults\n", path.c_str(), why.c_str());
    return settings;
  }
  if (!ParseUserSettings(text, settings, why)) {
    std::fprintf(stderr, "flitcatch: settings %s: %s; using the defaults\n", path.c_str(),
                 why.c_str());
    settings = UserSettings{};
  }
  return settings;
}

bool SaveUserSettings(const UserSettings& settings) {
  std::string path = SettingsFilePath();
  if (path.empty()) return false;
  std::string why;
  if (!WriteSettingsText(path, FormatUserSettings(settings), why)) {
    std::fprintf(stderr, "flitcatch: the settings could not be saved: %s\n", why.c_str());
    return false;
  }
  return true;
}

}  // namespace fc

namespace fc {

int StepVolume(int volume, int direction) {
  // Back onto the 10 % grid first, so 75 goes to 70 or 80, not 65 or 85.
  int v = direction < 0 ? (volume + 9) / 10 * 10 - 10 : volume / 10 * 10 + 10;
  return v < 0 ? 0 : v > 100 ? 100 : v;
}

std::string SoundNote(const UserSettings& s) {
  if (s.mute) return Tr("Sound off");
  // TRANSLATORS: the note after minus or plus; %d is the volume in percent.
  const char* format = Tr("Volume %d %%");
  char note[128];
  std::snprintf(note, sizeof(note), format, s.volume);
  return note;
}

}  // namespace fc
