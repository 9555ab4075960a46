// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launch_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fc {

namespace {

bool ReadPercent(const char* text, int& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (*end != '\0' || errno != 0 || v < 0 || v > 100) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

bool ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options,
                        std::string& error) {
  options = LaunchOptions{};
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) options.help = true;
    else if (!std::strcmp(a, "--version")) options.version = true;
    else if (!std::strcmp(a, "--fullscreen")) options.fullscreen = true;
    else if (!std::strcmp(a, "--window")) options.fullscreen = false;
    else if (!std::strcmp(a, "--smooth")) options.smooth = true;
    else if (!std::strcmp(a, "--sharp")) options.smooth = false;
    else if (!std::strcmp(a, "--mute")) options.mute = true;
    else if (!std::strcmp(a, "--music-volume") || !std::strcmp(a, "--effects-volume")) {
      int v = 0;
      const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
      if (!ReadPercent(value, v)) {
        error = std::string(a) + " takes a number from 0 to 100";
        return false;
      }
      ++i;
      (a[2] == 'm' ? options.musicVolume : options.effectsVolume) = v;
    } else if (!std::strcmp(a, "--record") || !std::strcmp(a, "--replay") || !std::strcmp(a, "--timedemo")) {
      if (options.playback != PlaybackKind::None) {
        error = "only one of --record, --replay and --timedemo";
        return false;
      }
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a file name";
        return false;
      }
      options.playback = !std::strcmp(a, "--record")   ? PlaybackKind::Record
                         : !std::strcmp(a, "--replay") ? PlaybackKind::Replay
                                                       : PlaybackKind::Timedemo;
      options.playbackPath = argv[++i];
    } else {
      error = std::string("unknown option '") + a + "' (try --help)";
      return false;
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

const char* LaunchHelpText() {
  return "Usage: flitcatch [options]\n"
         "Catch the butterflies in the order the bar shows.\n"
         "\n"
         "Options:\n"
         "  --fullscreen            start in fullscreen\n"
         "  --window                start in a window\n"
         "  --smooth                scale the picture smoothly instead of in sharp steps\n"
         "  --sharp                 scale in sharp whole steps (the default)\n"
         "  --mute                  start with the sound off\n"
         "  --music-volume N        music volume, 0 to 100\n"
         "  --effects-volume N      sound effects volume, 0 to 100\n"
         "  --record FILE           play as usual and write every input of the game to FILE\n"
         "  --replay FILE           play FILE back in the window at its own speed (Y quits)\n"
         "  --timedemo FILE         play FILE back as fast as possible without showing it, then\n"
         "                          print frames, time, frames per second and the hashes of the\n"
         "                          last frame\n"
         "  --help, --version       print this help or the version and exit\n"
         "\n"
         "Keys: arrows walk, jump and squat; Space or Enter sweeps the net and selects;\n"
         "P or B pauses; C or Escape goes back; Y quits at once.\n"
         "F11 or Alt+Enter: fullscreen and back. Ctrl+M: sound off and on.\n"
         "Minus and plus: quieter and louder.\n"
         "A game controller plays too: the D-pad or left stick walks, A selects,\n"
         "B or Back goes back, Start pauses.\n";
}

}  // namespace fc
