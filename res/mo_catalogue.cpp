// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/mo_catalogue.h"

#include <cstring>

namespace fc {

namespace {
constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kSwappedMagic = 0xde120495;
}  // namespace

uint32_t MoCatalogue::Word(size_t offset) const {
  uint32_t v;
  std::memcpy(&v, data_ + offset, 4);
  if (swapped_) v = __builtin_bswap32(v);
  return v;
}

bool MoCatalogue::String(uint32_t table, uint32_t index, std::string_view& out) const {
  const size_t entry = size_t(table) + size_t(index) * 8;
  const uint32_t length = Word(entry);
  const uint32_t offset = Word(entry + 4);
  // The string and its closing zero lie inside the bytes.
  if (size_t(offset) + size_t(length) >= bytes_ || data_[size_t(offset) + length] != 0) return false;
  out = std::string_view(reinterpret_cast<const char*>(data_ + offset), length);
  return true;
}

bool MoCatalogue::Open(const uint8_t* data, size_t size) {
  *this = MoCatalogue{};
  if (!data || size < 28) return false;
  MoCatalogue c;
  c.data_ = data;
  c.bytes_ = size;
  uint32_t magic;
  std::memcpy(&magic, data, 4);
  if (magic == kSwappedMagic) c.swapped_ = true;
  else if (magic != kMagic) return false;
  if (c.Word(4) != 0) return false;  // only revision 0 is known
  c.count_ = c.Word(8);
  c.originals_ = c.Word(12);
  c.translations_ = c.Word(16);
  const size_t tableBytes = size_t(c.count_) * 8;
  if (size_t(c.originals_) + tableBytes > size || size_t(c.translations_) + tableBytes > size) return false;
  for (uint32_t i = 0; i < c.count_; ++i) {
    std::string_view a, b;
    if (!c.String(c.originals_, i, a) || !c.String(c.translations_, i, b)) return false;
  }
  *this = c;
  return true;
}

const char* MoCatalogue::Find(std::string_view msgid) const {
  if (msgid.empty()) return nullptr;
  // msgfmt sorts the originals, but a catalogue from elsewhere need not be:
  // a plain walk is quick enough for the few hundred words of the shell.
  for (uint32_t i = 0; i < count_; ++i) {
    std::string_view original, translation;
    String(originals_, i, original);
    if (original != msgid) continue;
    String(translations_, i, translation);
    return translation.empty() ? nullptr : translation.data();
  }
  return nullptr;
}

}  // namespace fc
