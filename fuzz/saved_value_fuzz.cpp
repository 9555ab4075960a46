// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The saved values (the player list): bytes left in the value store's file,
// read back through the stream the game reads them with.
#include <sys/stat.h>

#include "fuzz_support.h"
#include "platform/value_store.h"
#include "res/registry_streams.h"
#include "res/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::fuzz::WorkFolder();
  static const std::string dir = fc::ValueStoreDirectory();
  if (dir.empty()) __builtin_trap();
  fc::fuzz::WriteFile(dir + fc::ValueStoreFileName("users_list"), data, size);
  int stream = fc::DOB_StreamOpen("users_list");
  if (size > fc::kSavedValueMaxBytes) {
    if (stream >= 0) __builtin_trap();
    return 0;
  }
  if (stream < 0) return 0;
  char line[64];
  while (fc::DOB_StreamReadLine(stream, line, sizeof(line)) == 0) {
  }
  fc::DOB_StreamClose(stream);
  if (fc::DOB_DataGetSize("users_list") != (size ? int(size) : -1)) __builtin_trap();
  // A value name built from the input never leaves the store's folder.
  std::string name(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  std::string file = fc::ValueStoreFileName(name);
  if (file.find('/') != std::string::npos || (!file.empty() && file[0] == '.')) __builtin_trap();
  return 0;
}
