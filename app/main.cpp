// The flitcatch program: the window thread's entry. All the work is in
// RunApplication (app/shell.h).
#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "app/shell.h"

int main(int argc, char** argv) {
  fc::MarkProcessStart();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: flitcatch [--help] [--version]\n"
          "Catch the butterflies in the order the bar shows.\n\n"
          "Keys: arrows walk, jump and squat; Space or Enter sweeps the net and selects;\n"
          "P or B pauses; C or Escape goes back; Y quits at once.\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("flitcatch %s\n", fc::kVersion);
      return 0;
    }
    std::fprintf(stderr, "flitcatch: unknown option '%s' (try --help)\n", argv[i]);
    return 2;
  }
  return fc::RunApplication();
}
