// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The error box drawn with plain Xlib in black and white, on a connection of
// its own: readable on any visual (SDL's box packs its colours as 24-bit
// RGB, which an 8-bit screen shows as black on black), and run in this
// process, so that SIGTERM, SIGINT and SIGHUP end it (it looks for the
// shutdown signal every 100 ms) and kill -9 leaves no box process behind.
// Any thread; one box per thread at a time.
#pragma once

#include <string>
#include <vector>

namespace fc {

// Shows the box until OK, Enter, Escape, Space, the window's close button or
// a shutdown signal. False, with nothing shown, when there is no X display.
bool ShowX11MessageBox(const std::string& caption, const std::string& text);

// The text cut into lines of at most `columns` characters at blanks (a
// longer word stands on a line of its own); a newline always ends a line.
std::vector<std::string> WrapBoxText(const std::string& text, size_t columns);

}  // namespace fc
