// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what the player asked for this run. Options win over the
// settings file for this run only; the file keeps what the player last chose
// in the game (F11, Ctrl+M, minus and plus). One table of options and one of
// keys feed the parser, --help and the manual page (app/manual_page.h), so
// none of them can name an option the others lack. Called from main before
// any thread starts.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "app/playback.h"
#include "res/language.h"
#include "res/user_settings.h"

namespace fc {

struct LaunchOptions {
  bool help = false;
  bool version = false;
  std::optional<bool> fullscreen;
  std::optional<bool> smooth;
  std::optional<bool> mute;
  std::optional<int> musicVolume;
  std::optional<int> effectsVolume;
  // --record, --replay or --timedemo FILE (at most one of them).
  PlaybackKind playback = PlaybackKind::None;
  std::string playbackPath;
  // --language CODE, empty when not given (res/language.h).
  std::string language;
};

enum class LaunchOption {
  Fullscreen, Window, Smooth, Sharp, Mute, MusicVolume, EffectsVolume, Language,
  Record, Replay, Timedemo, Help, Version,
};

struct LaunchOptionRow {
  LaunchOption option;
  const char* name;      // "--music-volume"
  const char* alias;     // another spelling ("-h"), or null
  const char* argument;  // the value it takes ("N", "FILE"), or null
  const char* help;      // what it does, one sentence without a full stop
};

// The options in the order --help lists them.
std::span<const LaunchOptionRow> LaunchOptionRows();

struct LaunchKeyRow {
  const char* keys;    // "Left, Right"
  const char* action;  // what they do
};

// The keys of the game, in the order --help lists them.
std::span<const LaunchKeyRow> LaunchKeyRows();

// A sentence on the game controller's buttons.
const char* LaunchControllerText();

// Reads argv. False with a one-line message in `error` for an unknown option
// or a bad value.
bool ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options,
                        std::string& error);

// The settings for this run: the file's, with the options laid over them.
UserSettings ApplyLaunchOptions(UserSettings settings, const LaunchOptions& options);

// One entry of --help: `head` padded to column `indent` (on a line of its
// own when it reaches that column), then `text` wrapped at its spaces so that
// no line passes `width` columns; a word longer than that stands alone.
// Columns are UTF-8 characters, as a terminal shows them, so accented
// letters neither shift the text column nor wrap a line early.
std::string HelpColumns(const std::string& head, const std::string& text, size_t indent,
                        size_t width);

// The text of --help in the game's language (SetGameLanguage): each row's
// words come from the catalogues, the names of the options never change.
std::string LaunchHelpText();

// The text of --version, as GNU programs give it: name and version, the
// copyright, the licence and the absence of warranty.
std::string LaunchVersionText();

// The language of this run: --language, the settings' language, the
// environment (res/language.h ChooseLanguage), with its warning line.
LanguageChoice LanguageForRun(const LaunchOptions& options, const std::string& settingsLanguage);

}  // namespace fc
