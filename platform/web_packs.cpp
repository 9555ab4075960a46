// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web_packs.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "core/engine.h"
#include "core/ranked_mutex.h"
#include "platform/data_pack.h"

namespace fc {

namespace {

// Set by the page (Atomics.store and notify from its own thread) once a
// pack's bytes are in place: 1, or 2 when its download failed.
enum : int32_t { kPackPending = 0, kPackArrived = 1, kPackFailed = 2 };

int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = std::toupper(static_cast<unsigned char>(*a));
    int cb = std::toupper(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

// One file after menu.pack. Its place is made when it is first wanted.
struct PackPlace {
  uint8_t* bytes = nullptr;  // header included; guarded by Packs::mutex
  std::atomic<int32_t> state{kPackPending};
  bool checked = false;  // guarded by Packs::mutex
  bool matches = false;
};

struct Packs {
  PackIndex index;
  std::vector<size_t> sorted;  // entries by name
  uint8_t* menu = nullptr;
  RankedMutex mutex{LockRank::WebPacks, "data packs"};
  std::vector<std::unique_ptr<PackPlace>> places;  // one per index.files
};

// Makes the place of file `pack` (1-based) and hands it to the page, which
// copies the file there when it has it (at once when it has it already,
// else once its download, started now if need be, ends), checks its size
// and sets the state word. Under packs.mutex.
void AskForPack(Packs& packs, uint8_t pack) {
  PackPlace& place = *packs.places[pack - 1];
  if (place.bytes || place.state.load() != kPackPending) return;
  const PackFile& file = packs.index.files[pack - 1];
  const size_t size = kPackHeaderBytes + file.bytes;
  place.bytes = static_cast<uint8_t*>(std::malloc(size));
  if (!place.bytes) {
    WarnLine("flitcatch: no memory for %s", file.name.c_str());
    place.state.store(kPackFailed);
    return;
  }
  MAIN_THREAD_EM_ASM({ Module['fcPackInto'](UTF8ToString($0), $1, $2, $3); }, file.name.c_str(), place.bytes,
                     int(size), &place.state);
}

// Copies the menu pack the page holds into our memory, and asks for the
// packs the page fetches at its start.
Packs* TakePacks() {
  auto* packs = new Packs();
  const int menuSize = MAIN_THREAD_EM_ASM_INT({
    const menu = Module['fcPacks'] && Module['fcPacks']['menu.pack'];
    return menu ? menu.byteLength : 0;
  });
  if (menuSize <= 0) {
    WarnLine("flitcatch: the page holds no menu.pack; no data blocks");
    return packs;
  }
  packs->menu = static_cast<uint8_t*>(std::malloc(size_t(menuSize)));
  // The page's copy is not needed once ours is made.
  MAIN_THREAD_EM_ASM({
    HEAPU8.set(new Uint8Array(Module['fcPacks']['menu.pack']), $0);
    Module['fcPacks']['menu.pack'] = null;
  }, packs->menu);
  std::string why;
  if (!ReadPackIndex(packs->menu, size_t(menuSize), packs->index, why)) {
    WarnLine("flitcatch: menu.pack: %s", why.c_str());
    packs->index = PackIndex{};
    return packs;
  }
  packs->sorted.resize(packs->index.entries.size());
  for (size_t i = 0; i < packs->sorted.size(); ++i) packs->sorted[i] = i;
  std::sort(packs->sorted.begin(), packs->sorted.end(), [packs](size_t a, size_t b) {
    return CompareNoCase(packs->index.entries[a].name.c_str(), packs->index.entries[b].name.c_str()) < 0;
  });
  for (size_t k = 0; k < packs->index.files.size(); ++k) packs->places.push_back(std::make_unique<PackPlace>());
  std::lock_guard<RankedMutex> lock(packs->mutex);
  for (size_t k = 0; k < packs->index.files.size(); ++k) {
    const bool fetching = MAIN_THREAD_EM_ASM_INT({ return Module['fcPackFetching'](UTF8ToString($0)) ? 1 : 0; },
                                                 packs->index.files[k].name.c_str());
    if (fetching) AskForPack(*packs, uint8_t(k + 1));
  }
  return packs;
}

Packs& ThePacks() {
  static Packs* packs = TakePacks();
  return *packs;
}

// Waits for file `pack`; true once its bytes are there and belong to the index.
bool PackReady(Packs& packs, uint8_t pack) {
  PackPlace& place = *packs.places[pack - 1];
  const PackFile& file = packs.index.files[pack - 1];
  {
    std::lock_guard<RankedMutex> lock(packs.mutex);
    AskForPack(packs, pack);
  }
  if (place.state.load() == kPackPending) {
    LogLine("data: waiting for %s", file.name.c_str());
    while (place.state.load() == kPackPending) emscripten_futex_wait(&place.state, kPackPending, 1000);
  }
  if (place.state.load() != kPackArrived) return false;
  std::lock_guard<RankedMutex> lock(packs.mutex);
  if (!place.checked) {
    place.checked = true;
    place.matches = PackFileMatches(packs.index, pack, place.bytes, kPackHeaderBytes + file.bytes);
    if (!place.matches) WarnLine("flitcatch: %s does not belong to this menu.pack", file.name.c_str());
  }
  return place.matches;
}

}  // namespace

bool FindPackedBlock(const std::string& resourceName, const uint8_t*& data, size_t& size) {
  Packs& packs = ThePacks();
  const std::vector<PackEntry>& entries = packs.index.entries;
  auto it = std::lower_bound(packs.sorted.begin(), packs.sorted.end(), resourceName, [&](size_t i, const std::string& n) {
    return CompareNoCase(entries[i].name.c_str(), n.c_str()) < 0;
  });
  if (it == packs.sorted.end() || CompareNoCase(entries[*it].name.c_str(), resourceName.c_str()) != 0) return false;
  const PackEntry& e = entries[*it];
  if (e.size == 0) return false;
  if (e.pack == 0) {
    data = packs.menu + packs.index.menuBytesAt + e.offset;
  } else {
    if (!PackReady(packs, e.pack)) return false;
    data = packs.places[e.pack - 1]->bytes + kPackHeaderBytes + e.offset;
  }
  size = e.size;
  return true;
}

size_t PackedBlockCount() { return ThePacks().sorted.size(); }

const char* PackedBlockName(size_t index) {
  Packs& packs = ThePacks();
  return index < packs.sorted.size() ? packs.index.entries[packs.sorted[index]].name.c_str() : nullptr;
}

}  // namespace fc
