// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// mem_stream_buf: a standard stream buffer over one memory block, the buffer
// behind every in-memory data stream (data blocks, the bitmap marker, saved
// values). Game thread only, like the streams that hold it.
#pragma once

#include <cstddef>
#include <streambuf>

namespace fc {

class mem_stream_buf : public std::streambuf {
 public:
  mem_stream_buf() = default;
  mem_stream_buf(const mem_stream_buf&) = delete;
  mem_stream_buf& operator=(const mem_stream_buf&) = delete;
  ~mem_stream_buf() override;

  // Reading and writing both cover the whole block, from its start. With
  // owns set the block must come from new char[] and is freed with the
  // buffer. A block the buffer owned before is freed first.
  void set_block(char* block, size_t size, bool owns);

  // A block that must not be written (the data blocks live in read-only
  // memory): only the read area covers it, so a write fails instead of
  // faulting. Never owned.
  void set_read_only_block(const char* block, size_t size);

  const char* block() const { return block_; }
  size_t size() const { return size_; }
  bool owns_block() const { return owns_; }
  // Bytes from the start of the block to the write position.
  size_t written() const { return static_cast<size_t>(pptr() - pbase()); }

 protected:
  // Origin start, current position or end; moves the read position (and the
  // write position when asked for it) and returns the new position from the
  // start of the block. A target outside the block gives -1 and moves
  // nothing. Seeking to an absolute position (seekpos) is left unsupported.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;

 private:
  void release();

  char* block_ = nullptr;
  size_t size_ = 0;
  bool owns_ = false;
};

}  // namespace fc
