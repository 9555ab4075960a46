// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The language flag on the main menu: the flags of the game's languages
// (the data block "lang/flags.gif", one frame per language in the order of
// GameLanguages()), decoded once into RGB565 for the window to lay over the
// frame, and the corner of the frame where it sits. Window thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fc {

class LanguageFlag {
 public:
  // Where the flag sits on the 640 x 480 frame: the main menu's top right
  // corner, clear of its caption and buttons.
  static constexpr int kX = 588, kY = 8;

  // Decodes the flags; a missing or broken block leaves no flag to show.
  LanguageFlag();

  bool loaded() const { return width_ > 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The flag of a language as width() x height() pixels; null when there
  // is none (not loaded, or a code the game does not speak).
  const uint16_t* Pixels(const std::string& code) const;
  // Whether a frame point lies on the flag.
  bool Contains(int32_t x, int32_t y) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::vector<uint16_t>> flags_;
};

}  // namespace fc
