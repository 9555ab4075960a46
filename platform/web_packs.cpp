#include "platform/web_packs.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "core/engine.h"
#include "platform/data_pack.h"

namespace fc {

namespace {

// Set by the page (Atomics.store and notify from its own thread) once
// rest.pack's bytes are in place: 1, or 2 when the download failed.
enum : int32_t { kRestPending = 0, kRestArrived = 1, kRestFailed = 2 };

int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = std::toupper(static_cast<unsigned char>(*a));
    int cb = std::toupper(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

struct Packs {
  PackIndex index;
  std::vector<size_t> sorted;  // entries by name
  uint8_t* menu = nullptr;
  uint8_t* rest = nullptr;
  std::atomic<int32_t> restState{kRestPending};
};

// Copies the menu pack the page holds into our memory, and hands the page
// the place for rest.pack's bytes.
Packs* TakePacks() {
  auto* packs = new Packs();
  const int menuSize = MAIN_THREAD_EM_ASM_INT({
    return Module['fcPacks'] && Module['fcPacks'].menu ? Module['fcPacks'].menu.byteLength : 0;
  });
  if (menuSize <= 0) {
    WarnLine("flitcatch: the page holds no menu.pack; no data blocks");
    packs->restState.store(kRestFailed);
    return packs;
  }
  packs->menu = static_cast<uint8_t*>(std::malloc(size_t(menuSize)));
  // The page's copy is not needed once ours is made.
  MAIN_THREAD_EM_ASM({
    HEAPU8.set(new Uint8Array(Module['fcPacks'].menu), $0);
    Module['fcPacks'].menu = null;
  }, packs->menu);
  std::string why;
  if (!ReadPackIndex(packs->menu, size_t(menuSize), packs->index, why)) {
    WarnLine("flitcatch: menu.pack: %s", why.c_str());
    packs->index = PackIndex{};
    packs->restState.store(kRestFailed);
    return packs;
  }
  packs->sorted.resize(packs->index.entries.size());
  for (size_t i = 0; i < packs->sorted.size(); ++i) packs->sorted[i] = i;
  std::sort(packs->sorted.begin(), packs->sorted.end(), [packs](size_t a, size_t b) {
    return CompareNoCase(packs->index.entries[a].name.c_str(), packs->index.entries[b].name.c_str()) < 0;
  });
  const size_t restSize = kRestPackHeaderBytes + packs->index.restBytes;
  packs->rest = static_cast<uint8_t*>(std::malloc(restSize));
  // The page copies rest.pack there when it has it (at once when it has it
  // already), checks its size and sets the state word.
  MAIN_THREAD_EM_ASM({ Module['fcRestInto']($0, $1, $2); }, packs->rest, int(restSize), &packs->restState);
  return packs;
}

Packs& ThePacks() {
  static Packs* packs = TakePacks();
  return *packs;
}

// Waits for rest.pack; true once its bytes are there and belong to the index.
bool RestReady(Packs& packs) {
  static std::once_flag checked;
  static bool matches = false;
  std::atomic<int32_t>& state = packs.restState;
  if (state.load() == kRestPending) {
    LogLine("data: waiting for rest.pack");
    while (state.load() == kRestPending)
      emscripten_futex_wait(&packs.restState, kRestPending, 1000);
  }
  if (state.load() != kRestArrived) return false;
  std::call_once(checked, [&] {
    matches = RestPackMatches(packs.index, packs.rest, kRestPackHeaderBytes + packs.index.restBytes);
    if (!matches) WarnLine("flitcatch: rest.pack does not belong to this menu.pack");
  });
  return matches;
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
  if (e.part == PackPart::Menu) {
    data = packs.menu + packs.index.menuBytesAt + e.offset;
  } else {
    if (!RestReady(packs)) return false;
    data = packs.rest + kRestPackHeaderBytes + e.offset;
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
