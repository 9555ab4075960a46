// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/registry_streams.h"

#include <strings.h>

#include "platform/value_store.h"
#include "res/data_blocks.h"

namespace fc {

namespace {
// Ended by an empty name.
const char* const kRegistryNames[] = {"users_list", ""};
}  // namespace

bool IsRegistryName(const std::string& name) {
  for (const char* const* n = kRegistryNames; **n; ++n) {
    if (strcasecmp(name.c_str(), *n) == 0) return true;
  }
  return false;
}

ireg_stream::ireg_stream() : std::istream(nullptr) { rdbuf(&buf_); }

bool ireg_stream::read_value(const std::string& name) {
  char* block = new char[kSavedValueMaxBytes];
  size_t size = 0;
  if (!ValueStoreRead(ToResourceName(name), block, kSavedValueMaxBytes, size)) {
    delete[] block;
    return false;
  }
  buf_.set_block(block, size, true);
  clear();
  return true;
}

oreg_stream::oreg_stream() : std::ostream(nullptr) { rdbuf(&buf_); }

oreg_stream::~oreg_stream() {
  // The whole value is written here (or in store()), once, so a half-filled
  // list never reaches the store while the game is still writing it.
  store();
}

bool oreg_stream::store(std::string* why) {
  if (!storeOpen_ || stored_) return true;
  stored_ = true;
  return ValueStoreWrite(valueName_, buf_.block(), buf_.written(), why);
}

bool oreg_stream::open_value(const std::string& name, std::string* why) {
  if (ValueStoreDirectory(why).empty()) return false;
  storeOpen_ = true;
  valueName_ = ToResourceName(name);
  buf_.set_block(new char[kSavedValueMaxBytes], kSavedValueMaxBytes, true);
  clear();
  return true;
}

}  // namespace fc
