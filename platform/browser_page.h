// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The web page around the game in the browser build: what the program
// tells the page (the menu is up, the scaling, saves to keep, an address
// to open, an error to show). kInBrowser is false on the desktop, where
// none of this is linked: the calls sit behind `if constexpr (kInBrowser)`.
// Any thread of the program; each call hands its work to the page's own
// thread without waiting for it.
#pragma once

#include <string>

namespace fc {

#if defined(__EMSCRIPTEN__)
inline constexpr bool kInBrowser = true;
#else
inline constexpr bool kInBrowser = false;
#endif

// "[fc] menu" on the console, once: the first menu frame is on the canvas.
void PageMenuShown();
// Sharp whole multiples (the default) or smooth scaling of the canvas.
void PageSetSmooth(bool smooth);
// A saved file was replaced: the page writes the saves' folder back to the
// browser's storage.
void PageSavesWritten();
// The flag chose a language: the page keeps the code beside the settings,
// so that its next visit downloads that language's pack with menu.pack.
void PageLanguageChosen(const std::string& code);
// Opens the address in a new tab (the menu's feedback sign).
void PageOpenAddress(const std::string& address);
// A start-up or fatal error, shown over the canvas.
void PageShowError(const std::string& caption, const std::string& text);

}  // namespace fc
