// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/browser_page.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fc {

namespace {

// A copy of the text for the page's thread, which frees it.
char* Copy(const std::string& text) {
  char* c = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(c, text.c_str(), text.size() + 1);
  return c;
}

}  // namespace

void PageMenuShown() {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::printf("[fc] menu\n");
  std::fflush(stdout);
}

void PageSetSmooth(bool smooth) {
  MAIN_THREAD_ASYNC_EM_ASM({ if (Module['fcSetSmooth']) Module['fcSetSmooth']($0 != 0); }, smooth ? 1 : 0);
}

void PageSavesWritten() {
  MAIN_THREAD_ASYNC_EM_ASM({ if (Module['fcSyncSaves']) Module['fcSyncSaves'](); });
}

void PageLanguageChosen(const std::string& code) {
  MAIN_THREAD_ASYNC_EM_ASM({
    const code = UTF8ToString($0);
    _free($0);
    if (Module['fcLanguageChosen']) Module['fcLanguageChosen'](code);
  }, Copy(code));
}

void PageOpenAddress(const std::string& address) {
  MAIN_THREAD_ASYNC_EM_ASM({
    const address = UTF8ToString($0);
    _free($0);
    window.open(address, '_blank', 'noopener');
  }, Copy(address));
}

void PageShowError(const std::string& caption, const std::string& text) {
  MAIN_THREAD_ASYNC_EM_ASM({
    const caption = UTF8ToString($0);
    const text = UTF8ToString($1);
    _free($0);
    _free($1);
    if (Module['fcShowError']) Module['fcShowError'](caption, text);
  }, Copy(caption), Copy(text));
}

}  // namespace fc
