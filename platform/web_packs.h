// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build's data blocks: the packs the page downloads
// (platform/data_pack.h). The page fetches menu.pack and the pack of the
// language it starts in before the program starts, and rest.pack right
// after; another language's pack is fetched when one of its blocks is first
// read. The index and the menu's bytes are taken over on first use; a block
// of a pack that has not arrived makes its reader wait until the page has put
// that pack's bytes in place. A name in no pack is "not found" at once.
// Browser build only; any thread of the program (never the browser's own
// main thread, which may not wait).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fc {

// The block of that resource name (letter case ignored), waiting for its
// pack when it has not arrived. False when no block has the name, the block
// is empty, or its pack could not be downloaded.
bool FindPackedBlock(const std::string& resourceName, const uint8_t*& data, size_t& size);

// Every block, in resource-name order.
size_t PackedBlockCount();
const char* PackedBlockName(size_t index);

}  // namespace fc
