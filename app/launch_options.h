// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what the player asked for this run. Options win over the
// settings file for this run only; the file keeps what the player last chose
// in the game (F11, Ctrl+M, minus and plus).
#pragma once

#include <optional>
#include <string>

#include "app/playback.h"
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
};

// Reads argv. False with a one-line message in `error` for an unknown option
// or a bad value.
bool ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options,
                        std::string& error);

// The settings for this run: the file's, with the options laid over them.
UserSettings ApplyLaunchOptions(UserSettings settings, const LaunchOptions& options);

// The text of --help.
const char* LaunchHelpText();

}  // namespace fc
