// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The touch feed's lines (FLITCATCH_TOUCH_FEED): whatever a line holds, one
// that reads is a finger going down, moving or up, and written out again it
// reads the same.
#include <SDL.h>

#include <string>

#include "platform/touch_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    fc::TouchFeed::Touch touch;
    if (fc::TouchFeed::Parse(text.substr(start, end - start), touch)) {
      const char* word = touch.type == SDL_FINGERDOWN     ? "down"
                         : touch.type == SDL_FINGERMOTION ? "move"
                         : touch.type == SDL_FINGERUP     ? "up"
                                                          : nullptr;
      if (!word) __builtin_trap();
      fc::TouchFeed::Touch back;
      const std::string again = std::string(word) + " " + std::to_string(touch.finger) + " " +
                                std::to_string(touch.x) + " " + std::to_string(touch.y);
      if (!fc::TouchFeed::Parse(again, back) || back.type != touch.type || back.finger != touch.finger ||
          back.x != touch.x || back.y != touch.y)
        __builtin_trap();
    }
    start = end + 1;
  }
  return 0;
}
