// The flitcatch program: the window thread's entry. All the work is in
// RunApplication (app/shell.h); --record, --replay and --timedemo put a tape
// on the game's input first (app/playback.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "core/engine.h"
#include "app/playback.h"
#include "app/shell.h"

int main(int argc, char** argv) {
  fc::MarkProcessStart();
  fc::PlaybackKind kind = fc::PlaybackKind::None;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: flitcatch [--help] [--version] [--record FILE | --replay FILE | --timedemo FILE]\n"
          "Catch the butterflies in the order the bar shows.\n\n"
          "  --record FILE    play as usual and write every input of the game to FILE\n"
          "  --replay FILE    play FILE back in the window at its own speed (Y quits)\n"
          "  --timedemo FILE  play FILE back as fast as possible without showing it, then print\n"
          "                   frames, time, frames per second and the hashes of the last frame\n\n"
          "Keys: arrows walk, jump and squat; Space or Enter sweeps the net and selects;\n"
          "P or B pauses; C or Escape goes back; Y quits at once.\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("flitcatch %s\n", fc::kVersion);
      return 0;
    }
    fc::PlaybackKind option = fc::PlaybackKind::None;
    if (std::strcmp(argv[i], "--record") == 0) option = fc::PlaybackKind::Record;
    if (std::strcmp(argv[i], "--replay") == 0) option = fc::PlaybackKind::Replay;
    if (std::strcmp(argv[i], "--timedemo") == 0) option = fc::PlaybackKind::Timedemo;
    if (option != fc::PlaybackKind::None) {
      if (kind != fc::PlaybackKind::None) {
        std::fprintf(stderr, "flitcatch: only one of --record, --replay and --timedemo\n");
        return 2;
      }
      if (i + 1 >= argc) {
        std::fprintf(stderr, "flitcatch: %s needs a file name\n", argv[i]);
        return 2;
      }
      kind = option;
      path = argv[++i];
      continue;
    }
    std::fprintf(stderr, "flitcatch: unknown option '%s' (try --help)\n", argv[i]);
    return 2;
  }
  std::string error;
  if (!fc::StartPlayback(kind, path, error)) {
    std::fprintf(stderr, "flitcatch: %s\n", error.c_str());
    return 2;
  }
  const int status = fc::RunApplication();
  fc::FinishPlayback();
  return status;
}
