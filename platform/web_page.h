// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a web page in the desktop's browser (the menu's feedback sign): the
// address goes to xdg-open as one argument, never through a shell, from a
// helper process whose input and output are /dev/null and which holds none
// of the game's other descriptors, so the browser's messages never mix into
// the game's output and it keeps no window or lock of ours. Window thread.
#pragma once

#include <string>

namespace fc {

// An http:// or https:// address (the scheme in any case) with a host, of
// at most 2048 characters, all printable ASCII without spaces.
bool IsWebAddress(const std::string& address);

// Starts `program` (found on PATH; "xdg-open" in the game) with the address
// and returns without waiting for it. False with the reason when the address
// is refused or the program cannot be started.
bool OpenWebPage(const std::string& address, std::string& why, const std::string& program = "xdg-open");

}  // namespace fc
