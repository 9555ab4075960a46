// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launch_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "res/language.h"

namespace fc {
namespace {

TEST(LaunchOptionsTest, CommandLines) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    // Compared only when ok is true; the refused rows carry d just to fill the field.
    UserSettings expected;  // the defaults with the options laid over them
  };
  UserSettings d;
  // Changes a copy, so d stays the untouched base for the other rows and for ApplyLaunchOptions
  // below.
  auto with = [d](auto change) {
    UserSettings s = d;
    change(s);
    return s;
  };
  Case cases[] = {
      {{}, true, d},
      {{"--fullscreen"}, true, with([](UserSettings& s) { s.fullscreen = true; })},
      {{"--fullscreen", "--window"}, true, d},  // the last one wins
      {{"--smooth", "--mute"}, true, with([](UserSettings& s) { s.smooth = s.mute = true; })},
      {{"--music-volume", "0", "--effects-volume", "55"},
       true,
       with([](UserSettings& s) { s.musicVolume = 0, s.effectsVolume = 55; })},
      {{"--music-volume", "101"}, false, d},
      {{"--music-volume", "-3"}, false, d},
      {{"--music-volume", "ten"}, false, d},
      {{"--music-volume", ""}, false, d},
      {{"--effects-volume"}, false, d},
      {{"--loud"}, false, d},
  };
  for (const Case& c : cases) {
    // The program's name takes slot 0 as in main, so the empty row still passes an argc of 1.
    std::vector<const char*> argv{"flitcatch"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    LaunchOptions o;
    std::string error;
    bool ok = ParseLaunchOptions(static_cast<int>(argv.size()), argv.data(), o, error);
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    EXPECT_EQ(ok, c.ok) << line;
    // The error text must be empty exactly when parsing succeeds, so a refusal without a message
    // fails too.
    EXPECT_EQ(error.empty(), c.ok) << line;
    if (ok) {
      EXPECT_EQ(ApplyLaunchOptions(d, o), c.expected) << line;
    }
  }
}

TEST(LaunchOptionsTest, TapeOptions) {
  struct Case {
    // Needs at least one entry per row, because the failure messages read args[0].
    std::vector<const char*> args;
    bool ok;
    PlaybackKind kind;
    const char* path;
  } cases[] = {
      {{"--record", "a.tape"}, true, PlaybackKind::Record, "a.tape"},
      {{"--replay", "b.tape", "--mute"}, true, PlaybackKind::Replay, "b.tape"},
      {{"--fullscreen", "--timedemo", "c.tape"}, true, PlaybackKind::Timedemo, "c.tape"},
      {{"--record"}, false, PlaybackKind::None, ""},
      {{"--record", "a", "--replay", "b"}, false, PlaybackKind::None, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"flitcatch"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    LaunchOptions o;
    std::string error;
    EXPECT_EQ(ParseLaunchOptions(static_cast<int>(argv.size()), argv.data(), o, error), c.ok) << c.args[0];
    if (!c.ok) continue;
    EXPECT_EQ(o.playback, c.kind) << c.args[0];
    EXPECT_EQ(o.playbackPath, c.path) << c.args[0];
  }
}

TEST(LaunchOptionsTest, OptionsWinOverTheFileOnlyWhereGiven) {
  UserSettings file;
  // Set to true so that --window has to turn it off: an option giving false must differ from an
  // option not given.
  file.fullscreen = true;
  file.volume = 30;
  file.musicVolume = 40;
  const char* argv[] = {"flitcatch", "--window", "--effects-volume", "20"};
  LaunchOptions o;
  std::string error;
  // The 4 counts the program's name, --window, and --effects-volume with its value as two entries.
  ASSERT_TRUE(ParseLaunchOptions(4, argv, o, error));
  UserSettings run = ApplyLaunchOptions(file, o);
  EXPECT_FALSE(run.fullscreen);
  EXPECT_EQ(run.volume, 30);
  EXPECT_EQ(run.musicVolume, 40);
  EXPECT_EQ(run.effectsVolume, 20);
}

// The language of a run, with the desktop's LANG and the flag's choice in
// the settings; a replay keeps to English so that its hashes hold.
TEST(LaunchOptionsTest, LanguageOfTheRun) {
  struct Case {
    std::vector<const char*> args;
    const char* lang;      // LANG, or null for unset
    const char* settings;  // the settings' language
    bool ok;
    const char* code;
  } cases[] = {
      {{}, nullptr, "", true, "en"},
      {{}, "de_DE.UTF-8", "", true, "de"},
      {{"--language", "fr"}, "de_DE.UTF-8", "", true, "fr"},
      {{"--language", "fr"}, nullptr, "nl", true, "fr"},
      {{}, "de_DE.UTF-8", "nl", true, "nl"},
      {{"--language", "xx"}, "de_DE.UTF-8", "", true, "en"},
      {{"--replay", "a.rec"}, "de_DE.UTF-8", "nl", true, "en"},
      {{"--timedemo", "a.rec"}, "de_DE.UTF-8", "", true, "en"},
      {{"--replay", "a.rec", "--language", "pl"}, "de_DE.UTF-8", "", true, "pl"},
      {{"--record", "a.rec"}, "de_DE.UTF-8", "", true, "de"},
      {{"--language"}, nullptr, "", false, ""},
      {{"--language", ""}, nullptr, "", false, ""},
  };
  const char* saved[3];
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string keep[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    if (saved[i]) keep[i] = saved[i];
    unsetenv(names[i]);
  }
  for (const Case& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    std::vector<const char*> argv{"flitcatch"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    if (c.lang) setenv("LANG", c.lang, 1);
    else unsetenv("LANG");
    LaunchOptions o;
    std::string error;
    ASSERT_EQ(ParseLaunchOptions(static_cast<int>(argv.size()), argv.data(), o, error), c.ok) << line;
    if (!c.ok) continue;
    EXPECT_EQ(LanguageForRun(o, c.settings).code, c.code) << line << "LANG=" << (c.lang ? c.lang : "");
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(names[i], keep[i].c_str(), 1);
    else unsetenv(names[i]);
  }
}

// Columns count characters, not bytes: an accented key name keeps its text
// in the column, and an accented line wraps only where a terminal's would.
TEST(LaunchOptionsTest, HelpColumns) {
  struct Case {
    const char* head;
    const char* text;
    size_t indent, width;
    const char* out;
  } cases[] = {
      {"  --mute", "start with the sound off", 12, 79, "  --mute    start with the sound off\n"},
      {"  Alt+Entr\u00e9e", "x", 14, 79, "  Alt+Entr\u00e9e  x\n"},
      {"  D\u00f3\u0142", "skok", 8, 79, "  D\u00f3\u0142   skok\n"},
      {"  --effects-volume", "t", 10, 79, "  --effects-volume\n          t\n"},
      {"  --help", "t", 8, 79, "  --help\n        t\n"},
      {"", "aaa bbb ccc", 2, 10, "  aaa bbb\n  ccc\n"},
      {"", "abc def", 0, 7, "abc def\n"},
      {"", "\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9", 0, 7, "\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9\n"},
      {"", "\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9\u00e9", 0, 7, "\u00e9\u00e9\u00e9\n\u00e9\u00e9\u00e9\u00e9\n"},
      {"", "abcdefgh ij", 0, 5, "abcdefgh\nij\n"},
      {"", "CODE\u00a0: en", 0, 8, "CODE\u00a0:\nen\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HelpColumns(c.head, c.text, c.indent, c.width), c.out) << c.head << "|" << c.text;
}

// --help in every language: no line passes 79 columns, and every option's
// and key's text starts in the same column as in English.
TEST(LaunchOptionsTest, HelpFitsATerminalInEveryLanguage) {
  auto columns = [](const std::string& line) {
    size_t n = 0;
    for (unsigned char ch : line) n += (ch & 0xC0) != 0x80;
    return n;
  };
  for (const std::string& code : GameLanguages()) {
    SetGameLanguage(code);
    std::istringstream text(LaunchHelpText());
    bool inTable = false;
    for (std::string line; std::getline(text, line);) {
      EXPECT_LE(columns(line), 79u) << code << ": " << line;
      if (line.empty()) continue;
      if (line[0] != ' ') {
        inTable = line.back() == ':';
        continue;
      }
      if (!inTable) continue;
      // The text column: 26 characters in, after at least one space.
      size_t seen = 0, at = 0;
      while (at < line.size() && seen < 26) seen += (static_cast<unsigned char>(line[at++]) & 0xC0) != 0x80;
      while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
      ASSERT_GT(line.size(), at) << code << ": " << line;
      EXPECT_EQ(line[at - 1], ' ') << code << ": " << line;
      EXPECT_NE(line[at], ' ') << code << ": " << line;
    }
  }
  SetGameLanguage("en");
}

}  // namespace
}  // namespace fc
