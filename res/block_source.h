// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the data blocks' bytes come from: the table built into the program
// (res/embedded_blocks.cpp) or, in the browser, the downloaded packs
// (res/packed_blocks.cpp); one of the two is linked. Used by
// res/data_blocks.cpp only; any thread.
#pragma once

#include <cstddef>
#include <string>

#include "res/data_blocks.h"

namespace fc {

bool FindSourceBlock(const std::string& resourceName, DataBlockView& out);
size_t SourceBlockCount();
const char* SourceBlockName(size_t index);

}  // namespace fc
