// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The small persistent store that keeps the game's saved values (the player
// list) between runs: one file per value in the user's data directory
// ($XDG_DATA_HOME/flitcatch/ when that is an absolute path, else
// ~/.local/share/flitcatch/). The registry
// streams of res/registry_streams.h are its only users; game thread only.
#pragma once

#include <cstddef>
#include <string>

namespace fc {

// The store's directory with a trailing '/', created if missing; empty when it
// can be neither found nor created (no home, a file in the way, no rights),
// with the reason in *why when given.
std::string ValueStoreDirectory(std::string* why = nullptr);

// The file name a value is kept under. Value names are compared ignoring
// letter case, so the name is lower-cased; anything but letters, digits, '_',
// '-' and a '.' after the first character is written as %XX, so that no name
// can leave the directory or clash with the store's own temporary files.
// Empty for an empty name.
std::string ValueStoreFileName(const std::string& name);

// Copies the value into buffer and sets size. False when the value is
// missing, unreadable, not a regular file (a FIFO does not block) or longer
// than capacity bytes (size is then 0).
bool ValueStoreRead(const std::string& name, void* buffer, size_t capacity, size_t& size);

// Replaces the value as a whole: the bytes go to a temporary file in the same
// directory, which is synced and then renamed over the old one. False when
// anything fails, with the failed step and the system's reason in *why when
// given ("cannot write /home/ann/.local/share/flitcatch/users_list: No space
// left on device"); the old value is then left as it was.
bool ValueStoreWrite(const std::string& name, const void* data, size_t size, std::string* why = nullptr);

}  // namespace fc
