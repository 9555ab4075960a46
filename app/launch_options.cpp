// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launch_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/settings.h"

namespace fc {

namespace {

constexpr LaunchOptionRow kOptions[] = {
    {LaunchOption::Fullscreen, "--fullscreen", nullptr, nullptr, "start in fullscreen"},
    {LaunchOption::Window, "--window", nullptr, nullptr, "start in a window"},
    {LaunchOption::Smooth, "--smooth", nullptr, nullptr, "scale the picture smoothly instead of in sharp steps"},
    {LaunchOption::Sharp, "--sharp", nullptr, nullptr, "scale in sharp whole steps (the default)"},
    {LaunchOption::Mute, "--mute", nullptr, nullptr, "start with the sound off"},
    {LaunchOption::MusicVolume, "--music-volume", nullptr, "N", "music volume, 0 to 100"},
    {LaunchOption::EffectsVolume, "--effects-volume", nullptr, "N", "sound effects volume, 0 to 100"},
    {LaunchOption::Record, "--record", nullptr, "FILE", "play as usual and write every input of the game to FILE"},
    {LaunchOption::Replay, "--replay", nullptr, "FILE", "play FILE back in the window at its own speed (Y quits)"},
    {LaunchOption::Timedemo, "--timedemo", nullptr, "FILE",
     "play FILE back as fast as possible without showing it, then print frames, time, frames per "
     "second and the hashes of the last frame"},
    {LaunchOption::Help, "--help", "-h", nullptr, "print this help and exit"},
    {LaunchOption::Version, "--version", nullptr, nullptr, "print the version and exit"},
};

constexpr LaunchKeyRow kKeys[] = {
    {"Left, Right", "walk; Up right after walking for a side jump"},
    {"Up", "jump"},
    {"Down", "squat; Up from the squat for a high jump"},
    {"Space, Enter", "sweep the net; choose a menu item"},
    {"P, B", "pause and go on"},
    {"C, Escape", "back to the menu"},
    {"Y", "quit at once"},
    {"F11, Alt+Enter", "fullscreen and back, at any time"},
    {"Ctrl+M", "sound off and on"},
    {"Minus, Plus", "overall volume 10 % quieter, louder (main keys or keypad)"},
};

// Columns of --help: the names, then the text, wrapped before the edge of an
// 80-column terminal.
constexpr size_t kHelpIndent = 26;
constexpr size_t kHelpWidth = 79;

bool ReadPercent(const char* text, int& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (*end != '\0' || errno != 0 || v < 0 || v > 100) return false;
  out = static_cast<int>(v);
  return true;
}

const LaunchOptionRow* FindOption(const char* text) {
  for (const LaunchOptionRow& row : kOptions)
    if (!std::strcmp(text, row.name) || (row.alias && !std::strcmp(text, row.alias))) return &row;
  return nullptr;
}

// `head` padded to the text column `indent` (or on a line of its own when
// longer), then `text` wrapped at word boundaries.
void AppendColumns(std::string& out, const std::string& head, const std::string& text,
                   size_t indent = kHelpIndent) {
  std::string line = head;
  if (!head.empty() && line.size() + 1 > indent) {
    out += line + "\n";
    line.clear();
  }
  line.resize(indent, ' ');
  size_t start = 0;
  bool lineEmpty = true;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!lineEmpty && line.size() + 1 + word.size() > kHelpWidth) {
      out += line + "\n";
      line.assign(indent, ' ');
      lineEmpty = true;
    }
    line += (lineEmpty ? "" : " ") + word;
    lineEmpty = false;
    start = end + 1;
  }
  out += line + "\n";
}

}  // namespace

std::span<const LaunchOptionRow> LaunchOptionRows() { return kOptions; }

std::span<const LaunchKeyRow> LaunchKeyRows() { return kKeys; }

const char* LaunchControllerText() {
  return "A game controller plays too: the D-pad or the left stick walks, jumps and squats, A selects, "
         "B or Back goes back, Start pauses.";
}

bool ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options,
                        std::string& error) {
  options = LaunchOptions{};
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const LaunchOptionRow* row = FindOption(a);
    if (!row) {
      error = std::string("unknown option '") + a + "' (try --help)";
      return false;
    }
    const char* value = nullptr;
    if (row->argument) {
      value = i + 1 < argc ? argv[i + 1] : nullptr;
      ++i;
    }
    switch (row->option) {
      case LaunchOption::Help: options.help = true; break;
      case LaunchOption::Version: options.version = true; break;
      case LaunchOption::Fullscreen: options.fullscreen = true; break;
      case LaunchOption::Window: options.fullscreen = false; break;
      case LaunchOption::Smooth: options.smooth = true; break;
      case LaunchOption::Sharp: options.smooth = false; break;
      case LaunchOption::Mute: options.mute = true; break;
      case LaunchOption::MusicVolume:
      case LaunchOption::EffectsVolume: {
        int v = 0;
        if (!ReadPercent(value, v)) {
          error = std::string(a) + " takes a number from 0 to 100";
          return false;
        }
        (row->option == LaunchOption::MusicVolume ? options.musicVolume : options.effectsVolume) = v;
        break;
      }
      case LaunchOption::Record:
      case LaunchOption::Replay:
      case LaunchOption::Timedemo:
        if (options.playback != PlaybackKind::None) {
          error = "only one of --record, --replay and --timedemo";
          return false;
        }
        if (!value) {
          error = std::string(a) + " needs a file name";
          return false;
        }
        options.playback = row->option == LaunchOption::Record   ? PlaybackKind::Record
                           : row->option == LaunchOption::Replay ? PlaybackKind::Replay
                                                                 : PlaybackKind::Timedemo;
        options.playbackPath = value;
        break;
    }
  }
  return true;
}

UserSettings ApplyLaunchOptions(UserSettings s, const LaunchOptions& o) {
  if (o.fullscreen) s.fullscreen = *o.fullscreen;
  if (o.smooth) s.smooth = *o.smooth;
  if (o.mute) s.mute = *o.mute;
  if (o.musicVolume) s.musicVolume = *o.musicVolume;
  if (o.effectsVolume) s.effectsVolume = *o.effectsVolume;
  return s;
}

std::string LaunchHelpText() {
  std::string out =
      "Usage: flitcatch [options]\n"
      "Catch the butterflies in the order the bar shows.\n"
      "\n"
      "Options:\n";
  for (const LaunchOptionRow& row : kOptions) {
    std::string head = std::string("  ") + row.name;
    if (row.alias) head += std::string(", ") + row.alias;
    if (row.argument) head += std::string(" ") + row.argument;
    AppendColumns(out, head, row.help);
  }
  out += "\nKeys:\n";
  for (const LaunchKeyRow& row : kKeys) AppendColumns(out, std::string("  ") + row.keys, row.action);
  out += "\n";
  AppendColumns(out, "", LaunchControllerText(), 0);
  out += "\nThe manual page (man 6 flitcatch) tells of the settings file, the saved\n"
         "hi-scores and the environment variables.\n";
  return out;
}

std::string LaunchVersionText() {
  return std::string("flitcatch ") + kVersion +
         "\n"
         "Copyright (C) 2027 Flitcatch contributors\n"
         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace fc
