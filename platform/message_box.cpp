// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/x11_message_box.h"

namespace fc {

void ShowErrorBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  // No box on a headless driver: there is nobody to click it.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "dummy") return;
  // Ours where there is an X display: SDL's box cannot be read on a screen
  // of few colours and waits out SIGTERM in a process of its own.
  if (ShowX11MessageBox(caption, text)) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace fc
