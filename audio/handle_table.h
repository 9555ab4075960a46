// The handle store shared by the sound and tune tables: entries indexed by a
// positive handle, a free list handing out the most recently released handle
// first, and growth by 50 slots when no handle is free. 0 and negative
// numbers are never valid. Game thread (under the audio lock).
#pragma once

#include <memory>
#include <vector>

namespace fc {

template <typename T>
class HandleTable {
 public:
  static constexpr int kGrowth = 50;

  int Add(std::unique_ptr<T> entry) {
    if (free_.empty()) {
      if (slots_.empty()) slots_.resize(1);  // slot 0 is never used
      const int first = static_cast<int>(slots_.size());
      slots_.resize(slots_.size() + kGrowth);
      // Lowest number on top, so that a fresh table hands out 1, 2, 3 ...
      for (int h = first + kGrowth - 1; h >= first; --h) free_.push_back(h);
    }
    const int handle = free_.back();
    free_.pop_back();
    slots_[handle] = std::move(entry);
    return handle;
  }

  T* Get(int handle) const {
    if (handle <= 0 || handle >= static_cast<int>(slots_.size())) return nullptr;
    return slots_[handle].get();
  }

  // Destroys the entry and puts the handle on top of the free list.
  bool Remove(int handle) {
    if (!Get(handle)) return false;
    slots_[handle].reset();
    free_.push_back(handle);
    return true;
  }

  template <typename F>
  void ForEach(F&& f) const {
    for (int h = 1; h < static_cast<int>(slots_.size()); ++h) {
      if (slots_[h]) f(h, *slots_[h]);
    }
  }

  // Destroys every entry and forgets the table and the free list.
  void Clear() {
    for (auto& slot : slots_) slot.reset();
    slots_.clear();
    free_.clear();
  }

  size_t Capacity() const { return slots_.empty() ? 0 : slots_.size() - 1; }

 private:
  // Index 0 is a placeholder so that a handle is its own index.
  std::vector<std::unique_ptr<T>> slots_{};
  std::vector<int> free_;
};

}  // namespace fc
