// The handle rules shared by the image store and the font store: positive
// handles, 1 to 49 handed out in order at first, the most recently released
// handle reused first, and 50 more slots whenever no handle is free (their
// handles come from the top of the new range down: 99, 98, ...). Slot 0 is
// never used. Game thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace fc {

template <typename Entry>
class HandleTable {
 public:
  static constexpr int kGrowth = 50;

  // A free handle, taken from the stack; the caller must Put an entry into
  // it or Give it back.
  int Take() {
    if (slots_.empty()) Grow(kGrowth, 1);
    if (free_.empty()) Grow(kGrowth, static_cast<int>(slots_.size()));
    int handle = free_.back();
    free_.pop_back();
    return handle;
  }

  // Returns a taken handle that ended up unused.
  void Give(int handle) { free_.push_back(handle); }

  // False (and nothing stored) when the slot is already occupied.
  bool Put(int handle, std::unique_ptr<Entry> entry) {
    if (handle <= 0 || size_t(handle) >= slots_.size() || slots_[size_t(handle)]) return false;
    slots_[size_t(handle)] = std::move(entry);
    ++live_;
    return true;
  }

  Entry* Get(int handle) const {
    if (handle <= 0 || size_t(handle) >= slots_.size()) return nullptr;
    return slots_[size_t(handle)].get();
  }

  // Empties the slot and pushes the handle on the free stack.
  std::unique_ptr<Entry> Remove(int handle) {
    Entry* entry = Get(handle);
    if (!entry) return nullptr;
    std::unique_ptr<Entry> out = std::move(slots_[size_t(handle)]);
    free_.push_back(handle);
    --live_;
    return out;
  }

  // Frees the table and the stack; the next Take starts again at handle 1.
  void Clear() {
    slots_.clear();
    free_.clear();
    live_ = 0;
  }

  size_t SlotCount() const { return slots_.size(); }
  size_t LiveCount() const { return live_; }

 private:
  // Adds count slots; handles from firstNew up join the stack in ascending
  // order, so the highest comes out first. The very first block starts at 1
  // and is pushed in descending order instead, so that 1, 2, 3 ... come out.
  void Grow(int count, int firstNew) {
    const int oldSize = static_cast<int>(slots_.size());
    slots_.resize(size_t(oldSize + count));
    if (oldSize == 0) {
      for (int h = count - 1; h >= firstNew; --h) free_.push_back(h);
    } else {
      for (int h = firstNew; h < oldSize + count; ++h) free_.push_back(h);
    }
  }

  std::vector<std::unique_ptr<Entry>> slots_;
  std::vector<int> free_;
  size_t live_ = 0;
};

}  // namespace fc
