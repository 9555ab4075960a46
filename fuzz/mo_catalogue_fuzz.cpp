// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A .mo catalogue as the language reader takes it: whatever the bytes, Open
// reads only inside them, and every translation Find hands back lies inside
// them with its closing zero.
#include <cstring>
#include <string_view>

#include "res/mo_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::MoCatalogue catalogue;
  if (!catalogue.Open(data, size)) return 0;
  const char* begin = reinterpret_cast<const char*>(data);
  // Words to look up: the first bytes, and every zero-ended run in the data.
  for (size_t at = 0; at < size;) {
    const size_t length = strnlen(begin + at, size - at);
    if (const char* found = catalogue.Find(std::string_view(begin + at, length))) {
      if (found < begin || found >= begin + size) __builtin_trap();
      if (strnlen(found, size_t(begin + size - found)) == size_t(begin + size - found)) __builtin_trap();
    }
    at += length + 1;
  }
  return 0;
}
