// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings as the running game keeps them: the file's (what the
// player last chose in the game) and this run's (the file's with the command
// line laid over them). A change made in the game goes into both, so that
// the file keeps the player's choice and an option given for one run is not
// written back. Also the mixer gains the sound settings stand for.
// Window thread.
#pragma once

#include <string>

#include "app/launch_options.h"
#include "platform/shell_keys.h"
#include "res/user_settings.h"

namespace fc {

struct GroupGains {
  float music = 1.0f;
  float effects = 1.0f;
};

// Linear gains for the overall and group percentages, on a square law so
// that each 10 % step sounds about as big as the one before, times where
// each group sits in the mix at 100 % (music 2, effects 0.6); 0 when muted.
GroupGains GainsFor(const UserSettings& settings);

// The page the menu's feedback sign opens: the settings' address, else
// builtIn when it is a web address; empty (the sign does nothing) without.
std::string FeedbackPage(const UserSettings& settings, const std::string& builtIn);

class PlayerSettings {
 public:
  PlayerSettings(UserSettings file, const LaunchOptions& options)
      : file_(file), run_(ApplyLaunchOptions(file, options)) {}

  const UserSettings& file() const { return file_; }
  const UserSettings& run() const { return run_; }

  // Ctrl+M, minus or plus: the note to show. A volume key while muted turns
  // the sound back on. Empty (and nothing changed) for any other key.
  std::string SoundKey(ShellKey key);
  void SetFullscreen(bool on) { file_.fullscreen = run_.fullscreen = on; }
  // The menu's flag: the language after the current one, which the file
  // keeps so the next run starts in it. Returns the new language.
  std::string NextLanguage(const std::string& current);

 private:
  UserSettings file_;
  UserSettings run_;
};

}  // namespace fc
