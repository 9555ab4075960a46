// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file from disk the safe way, for every file the game reads
// that a user could have put there (data files in the working folder, tune
// files, saved values, bitmaps): only a regular file, checked on the opened
// descriptor so that nothing swapped in after a check can count, opened
// without blocking so that a FIFO cannot hold up the game, and never more
// than a limit that fits the kind of file, so that a link to /dev/zero or a
// file that keeps growing cannot take the memory. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fc {

enum class DiskFileStatus {
  Ok,
  Missing,     // no such file, or it cannot be opened
  NotRegular,  // a folder, FIFO, device or socket
  TooLarge,    // over the limit (also when it grew past it while being read)
  Failed,      // a read error
};

// The size of the regular file at path, checked on the opened descriptor.
DiskFileStatus DiskFileSize(const std::string& path, size_t limit, size_t& size);

// Reads the whole regular file at path into a new block of `size` bytes
// (from new char[], so that a stream buffer can own it; null for an empty
// file). On any other status the block is null and size 0.
DiskFileStatus ReadDiskFile(const std::string& path, size_t limit, std::unique_ptr<char[]>& block,
                            size_t& size);

}  // namespace fc
