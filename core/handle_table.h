// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's one table of handles: entries indexed by a positive handle
// (0 and negative numbers are never valid), a free stack that hands out the
// most recently released handle first, and growth by 50 slots whenever no
// handle is free. A fresh table hands out 1, 2, 3 ... Two sets of rules use
// it, and they differ only in the size of the first block and in the order
// a later block's handles come out:
//   - images and fonts (gfx/): 49 handles at first (1 to 49), and a later
//     block comes out from its top down (99, 98, ...);
//   - sounds, tunes and streams (audio/, res/): 50 handles at first, and a
//     later block comes out from its bottom up (51, 52, ...).
// Not thread-safe: each user keeps its table on one thread or under its lock.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace fc {

struct HandleRules {
  int firstBlock;           // handles in the first block, counted from 1
  bool laterBlocksRising;   // a later block hands out its lowest handle first
};

inline constexpr HandleRules kImageHandleRules{49, false};
inline constexpr HandleRules kSoundHandleRules{50, true};

template <typename Entry, HandleRules Rules>
class HandleTable {
 public:
  static constexpr int kGrowth = 50;

  // A free handle, taken from the stack; the caller must Put an entry into
  // it or Give it back.
  int Take() {
    if (free_.empty()) Grow();
    int handle = free_.back();
    free_.pop_back();
    return handle;
  }

  // Returns a taken handle that ended up unused.
  void Give(int handle) { free_.push_back(handle); }

  // False (and nothing stored) when the handle is not one of the table's or
  // its slot is already occupied.
  bool Put(int handle, std::unique_ptr<Entry> entry) {
    if (handle <= 0 || size_t(handle) >= slots_.size() || slots_[size_t(handle)]) return false;
    slots_[size_t(handle)] = std::move(entry);
    if (slots_[size_t(handle)]) ++live_;
    return true;
  }

  // Take and Put in one: the handle the entry now has.
  int Add(std::unique_ptr<Entry> entry) {
    const int handle = Take();
    Put(handle, std::move(entry));
    return handle;
  }

  Entry* Get(int handle) const {
    if (handle <= 0 || size_t(handle) >= slots_.size()) return nullptr;
    return slots_[size_t(handle)].get();
  }

  // Empties the slot and pushes the handle on the free stack; the entry goes
  // to the caller (null, and nothing changed, for an empty slot).
  std::unique_ptr<Entry> Remove(int handle) {
    if (!Get(handle)) return nullptr;
    std::unique_ptr<Entry> out = std::move(slots_[size_t(handle)]);
    free_.push_back(handle);
    --live_;
    return out;
  }

  // Calls f(handle, entry) for every occupied slot, lowest handle first.
  template <typename F>
  void ForEach(F&& f) const {
    for (size_t h = 1; h < slots_.size(); ++h)
      if (slots_[h]) f(int(h), *slots_[h]);
  }

  // Destroys every entry (lowest handle first), frees the table and the
  // stack; the next Take starts again at handle 1.
  void Clear() {
    for (auto& slot : slots_) slot.reset();
    std::vector<std::unique_ptr<Entry>>().swap(slots_);
    std::vector<int>().swap(free_);
    live_ = 0;
  }

  // Slots including the unused slot 0 (0 for a fresh table).
  size_t SlotCount() const { return slots_.size(); }
  // Handles the table holds room for.
  size_t Capacity() const { return slots_.empty() ? 0 : slots_.size() - 1; }
  size_t LiveCount() const { return live_; }

 private:
  void Grow() {
    const bool fresh = slots_.empty();
    const int first = fresh ? 1 : int(slots_.size());
    const int count = fresh ? Rules.firstBlock : kGrowth;
    slots_.resize(size_t(first + count));
    // The stack's top is its back: push the handle to come out first last.
    if (fresh || Rules.laterBlocksRising) {
      for (int h = first + count - 1; h >= first; --h) free_.push_back(h);
    } else {
      for (int h = first; h < first + count; ++h) free_.push_back(h);
    }
  }

  std::vector<std::unique_ptr<Entry>> slots_;  // slot 0 is never used
  std::vector<int> free_;
  size_t live_ = 0;
};

template <typename Entry>
using ImageHandleTable = HandleTable<Entry, kImageHandleRules>;
template <typename Entry>
using SoundHandleTable = HandleTable<Entry, kSoundHandleRules>;

}  // namespace fc
