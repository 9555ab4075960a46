// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "res/block_source.h"

namespace {

struct EmbeddedBlock {
  const char* name;  // upper case, sorted
  const uint8_t* data;
  uint64_t size;
};

}  // namespace

extern "C" const EmbeddedBlock fc_data_block_table[];
extern "C" const uint64_t fc_data_block_count;

namespace fc {

static int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = std::toupper(static_cast<unsigned char>(*a));
    int cb = std::toupper(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

// The table is emitted in build order; this index sorts it once, on first
// use, so that a look-up is a binary search.
static const std::vector<uint32_t>& SortedIndex() {
  static const std::vector<uint32_t> index = [] {
    std::vector<uint32_t> v(fc_data_block_count);
    for (uint32_t i = 0; i < v.size(); ++i) v[i] = i;
    std::sort(v.begin(), v.end(), [](uint32_t a, uint32_t b) {
      return CompareNoCase(fc_data_block_table[a].name, fc_data_block_table[b].name) < 0;
    });
    return v;
  }();
  return index;
}

bool FindSourceBlock(const std::string& resourceName, DataBlockView& out) {
  const std::vector<uint32_t>& index = SortedIndex();
  size_t lo = 0, hi = index.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    const EmbeddedBlock& b = fc_data_block_table[index[mid]];
    int c = CompareNoCase(b.name, resourceName.c_str());
    if (c == 0) {
      if (b.size == 0) return false;
      out.data = b.data;
      out.size = b.size;
      return true;
    }
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  return false;
}

size_t SourceBlockCount() { return fc_data_block_count; }

const char* SourceBlockName(size_t index) {
  return index < fc_data_block_count ? fc_data_block_table[SortedIndex()[index]].name : nullptr;
}

}  // namespace fc
