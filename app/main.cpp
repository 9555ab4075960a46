// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The flitcatch program: the window thread's entry. All the work is in
// RunApplication (app/shell.h); --record, --replay and --timedemo put a tape
// on the game's input first (app/playback.h).
#include <cstdio>
#include <string>

#include "app/launch_options.h"
#include "app/playback.h"
#include "app/shell.h"
#include "core/engine.h"

int main(int argc, char** argv) {
  fc::MarkProcessStart();
  fc::LaunchOptions options;
  std::string error;
  if (!fc::ParseLaunchOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "flitcatch: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    // The settings file is not read for the help: the option and the
    // desktop's language decide.
    const fc::LanguageChoice language = fc::LanguageForRun(options, "");
    fc::SetGameLanguage(language.code);
    std::fputs(fc::LaunchHelpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(fc::LaunchVersionText().c_str(), stdout);
    return 0;
  }
  if (!fc::StartPlayback(options.playback, options.playbackPath, error)) {
    std::fprintf(stderr, "flitcatch: %s\n", error.c_str());
    return 2;
  }
  const int status = fc::RunApplication(options);
  fc::FinishPlayback();
  return status;
}
