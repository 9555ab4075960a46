// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/mem_stream_buf.h"

#include <climits>

namespace fc {

mem_stream_buf::~mem_stream_buf() { release(); }

void mem_stream_buf::release() {
  if (owns_) delete[] block_;
  block_ = nullptr;
  size_ = 0;
  owns_ = false;
  setg(nullptr, nullptr, nullptr);
  setp(nullptr, nullptr);
}

void mem_stream_buf::set_block(char* block, size_t size, bool owns) {
  // The new block must not be the one already owned, because it would be freed here before being
  // stored.
  release();
  block_ = block;
  size_ = block ? size : 0;
  owns_ = owns;
  setg(block_, block_, block_ + size_);
  setp(block_, block_ + size_);
}

void mem_stream_buf::set_read_only_block(const char* block, size_t size) {
  release();
  // The write area stays empty, so nothing is ever stored through this pointer.
  block_ = const_cast<char*>(block);
  size_ = block ? size : 0;
  setg(block_, block_, block_ + size_);
}

mem_stream_buf::pos_type mem_stream_buf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode which) {
  const bool moveRead = (which & std::ios_base::in) != 0;
  const bool moveWrite = (which & std::ios_base::out) != 0 && pbase() != nullptr;
  if (!moveRead && !moveWrite) return pos_type(off_type(-1));

  // When both positions are to move, the read position is the origin and both land on the same
  // target.
  off_type current = moveRead ? off_type(gptr() - eback()) : off_type(pptr() - pbase());
  off_type base = 0;
  if (dir == std::ios_base::cur) base = current;
  else if (dir == std::ios_base::end) base = off_type(size_);
  off_type target = base + off;
  // The end itself is allowed: in a 10-byte block at position 4, moving by 6 gives 10, while 7 is
  // refused.
  if (target < 0 || target > off_type(size_)) return pos_type(off_type(-1));

  if (moveRead) setg(eback(), eback() + target, egptr());
  if (moveWrite) {
    setp(pbase(), epptr());
    // pbump takes an int, so a far target is reached in steps.
    for (off_type left = target; left > 0;) {
      int step = left > INT_MAX ? INT_MAX : static_cast<int>(left);
      pbump(step);
      left -= step;
    }
  }
  return pos_type(target);
}

}  // namespace fc
