// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A gettext catalogue in its compiled .mo form, read in place from a data
// block: the words of the shell (the sound note, --help) in one language.
// Our own reader, so the program needs neither libintl nor the system's
// locale files, and the web build reads the same blocks. Immutable once
// opened; any thread may look words up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fc {

class MoCatalogue {
 public:
  // Takes the bytes of a .mo file (either byte order, revision 0). False,
  // and the catalogue stays empty, when they do not hold a whole catalogue:
  // a wrong magic number, a table or a string outside the bytes, a string
  // without its closing zero.
  bool Open(const uint8_t* data, size_t size);

  // The translation of msgid, or null when the catalogue has none (or an
  // empty one). The header entry (the empty msgid) is never returned.
  const char* Find(std::string_view msgid) const;

  size_t size() const { return count_; }

 private:
  uint32_t Word(size_t offset) const;
  bool String(uint32_t table, uint32_t index, std::string_view& out) const;

  const uint8_t* data_ = nullptr;
  size_t bytes_ = 0;
  bool swapped_ = false;
  uint32_t count_ = 0;
  uint32_t originals_ = 0;
  uint32_t translations_ = 0;
};

}  // namespace fc
