// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The data blocks: every file of the data tree, found by its resource name,
// built into the executable (in the browser, downloaded in two packs:
// platform/web_packs.h). Blocks are read in place and never freed, and a
// zero byte follows each. Any thread may read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fc {

struct DataBlockView {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// A game name ("data/cloud.tga", "rsp_scr\mouse.ini") turned into a resource
// name: '/' becomes '\' and ' ' becomes '_'. Nothing else changes.
std::string ToResourceName(const std::string& name);

// Looks a resource name up, ignoring letter case. False when no block of
// that name exists or the block is empty.
bool FindDataBlock(const std::string& resourceName, DataBlockView& out);

// Called with every name looked up and whether a block was found (the pack
// tool's list of what the menu reads); null for none. On the reader's thread.
using DataBlockObserver = void (*)(const std::string& resourceName, bool found);
void SetDataBlockObserver(DataBlockObserver observer);

// Every block, in resource-name order (for tests and tools).
size_t DataBlockCount();
const char* DataBlockName(size_t index);

}  // namespace fc
