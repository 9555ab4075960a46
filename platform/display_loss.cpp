// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display_loss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/save_guard.h"

namespace fc {

namespace {

// A save writes a few hundred bytes and syncs them; on a slow disk that may
// take a while, but a lost display must not keep the game alive for long.
constexpr uint32_t kSaveWaitMs = 3000;

int DisplayIoError(Display*) { EndForLostDisplay("the connection to the display was lost; the game ends"); }

}  // namespace

void InstallDisplayLossExit() { XSetIOErrorHandler(DisplayIoError); }

void EndForLostDisplay(const char* what) {
  HoldSavesForExit(kSaveWaitMs);
  std::fprintf(stderr, "flitcatch: %s\n", what);
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace fc
