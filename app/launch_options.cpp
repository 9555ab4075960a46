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
    {LaunchOption::Fullscreen, "--fullscreen", nullptr, nullptr, TrLater("start in fullscreen")},
    {LaunchOption::Window, "--window", nullptr, nullptr, TrLater("start in a window")},
    {LaunchOption::Smooth, "--smooth", nullptr, nullptr, TrLater("scale the picture smoothly instead of in sharp steps")},
    {LaunchOption::Sharp, "--sharp", nullptr, nullptr, TrLater("scale in sharp whole steps (the default)")},
    {LaunchOption::Mute, "--mute", nullptr, nullptr, TrLater("start with the sound off")},
    {LaunchOption::MusicVolume, "--music-volume", nullptr, "N", TrLater("music volume, 0 to 100")},
    {LaunchOption::EffectsVolume, "--effects-volume", nullptr, "N", TrLater("sound effects volume, 0 to 100")},
    {LaunchOption::Language, "--language", nullptr, "CODE",
     TrLater("use the language CODE: en, fr, de, es, it, pt_BR, nl or pl")},
    {LaunchOption::Record, "--record", nullptr, "FILE", TrLater("play as usual and write every input of the game to FILE")},
    {LaunchOption::Replay, "--replay", nullptr, "FILE", TrLater("play FILE back in the window at its own speed (Y quits)")},
    {LaunchOption::Timedemo, "--timedemo", nullptr, "FILE",
     TrLater("play FILE back as fast as possible without showing it, then print frames, time, frames "
             "per second and the hashes of the last frame")},
    {LaunchOption::Help, "--help", "-h", nullptr, TrLater("print this help and exit")},
    {LaunchOption::Version, "--version", nullptr, nullptr, TrLater("print the version and exit")},
};

constexpr LaunchKeyRow kKeys[] = {
    {TrLater("Left, Right"), TrLater("walk; Up right after walking for a side jump")},
    {TrLater("Up"), TrLater("jump")},
    {TrLater("Down"), TrLater("squat; Up from the squat for a high jump")},
    {TrLater("Space, Enter"), TrLater("sweep the net; choose a menu item")},
    {TrLater("P, B"), TrLater("pause and go on")},
    {TrLater("C, Escape"), TrLater("back to the menu")},
    {TrLater("Y"), TrLater("quit at once")},
    {TrLater("F11, Alt+Enter"), TrLater("fullscreen and back, at any time")},
    {TrLater("Ctrl+M"), TrLater("sound off and on")},
    {TrLater("Minus, Plus"),
     // xgettext:no-c-format (a plain percent sign, never formatted)
     TrLater("overall volume 10 % quieter, louder (main keys or keypad)")},
};

// Columns of --help: the names, then the text, wrapped before the edge of an
// 80-column terminal.
constexpr size_t kHelpIndent = 26;
constexpr size_t kHelpWidth = 79;

// Accepts a whole decimal number from 0 to 100 and leaves `out` alone otherwise. Empty text is
// refused first, since strtol would read it as 0 with nothing left over. "50%" fails on the
// character left behind, and errno is cleared beforehand so that a set value can only come from
// this conversion.
bool ReadPercent(const char* text, int& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (*end != '\0' || errno != 0 || v < 0 || v > 100) return false;
  out = static_cast<int>(v);
  return true;
}

// The columns a terminal gives UTF-8 text: one per character (every byte
// but the continuation bytes 10xxxxxx).
size_t Columns(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

const LaunchOptionRow* FindOption(const char* text) {
  for (const LaunchOptionRow& row : kOptions)
    if (!std::strcmp(text, row.name) || (row.alias && !std::strcmp(text, row.alias))) return &row;
  return nullptr;
}

}  // namespace

std::string HelpColumns(const std::string& head, const std::string& text, size_t indent,
                        size_t width) {
  std::string out;
  std::string line = head;
  size_t used = Columns(head);
  if (!head.empty() && used + 1 > indent) {
    out += line + "\n";
    line.clear();
    used = 0;
  }
  line.append(indent - used, ' ');
  used = indent;
  size_t start = 0;
  bool lineEmpty = true;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const size_t wordColumns = Columns(word);
    if (!lineEmpty && used + 1 + wordColumns > width) {
      out += line + "\n";
      line.assign(indent, ' ');
      used = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      line += ' ';
      ++used;
    }
    line += word;
    used += wordColumns;
    lineEmpty = false;
    start = end + 1;
  }
  return out + line + "\n";
}

std::span<const LaunchOptionRow> LaunchOptionRows() { return kOptions; }

std::span<const LaunchKeyRow> LaunchKeyRows() { return kKeys; }

const char* LaunchControllerText() {
  return TrLater(
      "A game controller plays too: the D-pad or the left stick walks, jumps and squats, A selects, "
      "B or Back goes back, Start pauses.");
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
      case LaunchOption::Language:
        if (!value || !*value) {
          error = "--language needs a language code, such as fr or pt_BR";
          return false;
        }
        options.language = value;
        break;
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

// Works on its own copy of the settings. The tests ask whether a value is present, not whether it
// is true, so "--window" turns off a stored fullscreen.
UserSettings ApplyLaunchOptions(UserSettings s, const LaunchOptions& o) {
  if (o.fullscreen) s.fullscreen = *o.fullscreen;
  if (o.smooth) s.smooth = *o.smooth;
  if (o.mute) s.mute = *o.mute;
  if (o.musicVolume) s.musicVolume = *o.musicVolume;
  if (o.effectsVolume) s.effectsVolume = *o.effectsVolume;
  return s;
}

LanguageChoice LanguageForRun(const LaunchOptions& options, const std::string& settingsLanguage) {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  // A replay shows its game as the committed recordings hash it: in
  // English, unless --language asks for another.
  if (options.playback == PlaybackKind::Replay || options.playback == PlaybackKind::Timedemo)
    return ChooseLanguage({.option = options.language});
  return ChooseLanguage({.option = options.language,
                         .settings = settingsLanguage,
                         .lcAll = env("LC_ALL"),
                         .lcMessages = env("LC_MESSAGES"),
                         .lang = env("LANG")});
}

std::string LaunchHelpText() {
  std::string out = std::string(Tr("Usage: flitcatch [options]")) + "\n" +
                    Tr("Catch the butterflies in the order the bar shows.") + "\n\n" + Tr("Options:") + "\n";
  for (const LaunchOptionRow& row : kOptions) {
    std::string head = std::string("  ") + row.name;
    if (row.alias) head += std::string(", ") + row.alias;
    if (row.argument) head += std::string(" ") + row.argument;
    out += HelpColumns(head, Tr(row.help), kHelpIndent, kHelpWidth);
  }
  out += std::string("\n") + Tr("Keys:") + "\n";
  for (const LaunchKeyRow& row : kKeys)
    out += HelpColumns(std::string("  ") + Tr(row.keys), Tr(row.action), kHelpIndent, kHelpWidth);
  out += "\n";
  out += HelpColumns("", Tr(LaunchControllerText()), 0, kHelpWidth);
  out += "\n";
  out += HelpColumns("",
                     Tr("The manual page (man 6 flitcatch) tells of the settings file, the saved hi-scores "
                        "and the environment variables."),
                     0, kHelpWidth);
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
