// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/data_blocks.h"

#include <atomic>

#include "res/block_source.h"

namespace fc {

namespace {

std::atomic<DataBlockObserver> g_observer{nullptr};

}  // namespace

std::string ToResourceName(const std::string& name) {
  std::string r = name;
  for (char& c : r) {
    if (c == '/') c = '\\';
    else if (c == ' ') c = '_';
  }
  return r;
}

bool FindDataBlock(const std::string& resourceName, DataBlockView& out) {
  const bool found = FindSourceBlock(resourceName, out);
  if (DataBlockObserver observer = g_observer.load()) observer(resourceName, found);
  return found;
}

void SetDataBlockObserver(DataBlockObserver observer) { g_observer.store(observer); }

size_t DataBlockCount() { return SourceBlockCount(); }

const char* DataBlockName(size_t index) { return SourceBlockName(index); }

}  // namespace fc
