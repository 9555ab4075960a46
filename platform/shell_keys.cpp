// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell_keys.h"

#include <SDL.h>

namespace fc {

ShellKey ShellKeyFor(int32_t sym, uint16_t mod, bool textMode) {
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  switch (sym) {
    case SDLK_F11: return ShellKey::ToggleFullscreen;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return alt ? ShellKey::ToggleFullscreen : ShellKey::None;
    default: break;
  }
  // The sound keys are letters and signs a name may hold.
  if (textMode) return ShellKey::None;
  switch (sym) {
    case SDLK_m: return ctrl ? ShellKey::ToggleMute : ShellKey::None;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return ShellKey::VolumeDown;
    case SDLK_PLUS:
    case SDLK_EQUALS:  // plus shares its key with '=' on most layouts
    case SDLK_KP_PLUS: return ShellKey::VolumeUp;
    default: return ShellKey::None;
  }
}

}  // namespace fc
