// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A message box for start-up and fatal errors; the same text also goes to
// stderr, so a headless run still says what went wrong. A shutdown signal
// (SIGTERM, SIGINT, SIGHUP) closes the box where it is our own (an X
// display, platform/x11_message_box.h). Any thread.
#pragma once

#include <string>

namespace fc {

void ShowErrorBox(const std::string& caption, const std::string& text);

}  // namespace fc
