// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The hi-score table's saved block: any bytes, taken as they are and also
// unscrambled first, so that the fuzzer reaches the entry rules behind the
// key. A list that decodes must come back the same through its own block.
#include <vector>

#include "fuzz_support.h"
#include "scores/player_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::fuzz::WorkFolder();
  std::vector<uint8_t> plain(data, data + size);
  fc::ScrambleList(plain.data(), plain.size());
  for (const uint8_t* at : {static_cast<const uint8_t*>(plain.data()), data}) {
    std::optional<fc::PlayerList> list = fc::DecodePlayers(at, size);
    if (!list) continue;
    if (list->size() != fc::kPlayerCount) __builtin_trap();
    const fc::StoredList again = fc::EncodePlayers(*list);
    std::optional<fc::PlayerList> back = fc::DecodePlayers(again.data(), again.size());
    if (!back || *back != *list) __builtin_trap();
  }
  return 0;
}
