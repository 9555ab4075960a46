// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "platform/browser_page.h"
#include "platform/message_box.h"

namespace fc {

void ShowErrorBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  PageShowError(caption, text);
}

}  // namespace fc
