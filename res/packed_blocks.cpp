// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web_packs.h"
#include "res/block_source.h"

namespace fc {

bool FindSourceBlock(const std::string& resourceName, DataBlockView& out) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindPackedBlock(resourceName, data, size)) return false;
  out.data = data;
  out.size = size;
  return true;
}

size_t SourceBlockCount() { return PackedBlockCount(); }

const char* SourceBlockName(size_t index) { return PackedBlockName(index); }

}  // namespace fc
