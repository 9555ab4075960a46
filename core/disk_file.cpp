// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/disk_file.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace fc {

namespace {

// An open descriptor of a regular file with its size, or the reason there
// is none. O_NONBLOCK lets the open of a FIFO return at once; a regular
// file ignores it. O_NOCTTY: a terminal device never becomes ours.
class RegularFile {
 public:
  RegularFile(const std::string& path, size_t limit) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      status_ = DiskFileStatus::Missing;
      return;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
      status_ = DiskFileStatus::Failed;
    } else if (!S_ISREG(st.st_mode)) {
      status_ = DiskFileStatus::NotRegular;
    } else if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) {
      status_ = DiskFileStatus::TooLarge;
    } else {
      size_ = static_cast<size_t>(st.st_size);
    }
  }
  ~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  DiskFileStatus status() const { return status_; }
  size_t size() const { return size_; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  size_t size_ = 0;
  DiskFileStatus status_ = DiskFileStatus::Ok;
};

// read() that goes on after a signal; -1 on an error.
ssize_t ReadSome(int fd, char* at, size_t count) {
  for (;;) {
    ssize_t n = ::read(fd, at, count);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

DiskFileStatus DiskFileSize(const std::string& path, size_t limit, size_t& size) {
  size = 0;
  RegularFile file(path, limit);
  if (file.status() == DiskFileStatus::Ok) size = file.size();
  return file.status();
}

DiskFileStatus ReadDiskFile(const std::string& path, size_t limit, std::unique_ptr<char[]>& block,
                            size_t& size) {
  block.reset();
  size = 0;
  RegularFile file(path, limit);
  if (file.status() != DiskFileStatus::Ok) return file.status();
  const size_t expected = file.size();
  std::unique_ptr<char[]> data;
  if (expected > 0) {
    data.reset(new (std::nothrow) char[expected]);
    if (!data) return DiskFileStatus::Failed;
  }
  size_t got = 0;
  while (got < expected) {
    ssize_t n = ReadSome(file.fd(), data.get() + got, expected - got);
    if (n < 0) return DiskFileStatus::Failed;
    if (n == 0) break;  // cut shorter since fstat: what is there is the file
    got += static_cast<size_t>(n);
  }
  // One byte more means the file grew after fstat; it is read again next
  // time rather than taken half-written.
  char extra;
  ssize_t more = ReadSome(file.fd(), &extra, 1);
  if (more < 0) return DiskFileStatus::Failed;
  if (more > 0) return DiskFileStatus::TooLarge;
  if (got > 0) block = std::move(data);
  size = got;
  return DiskFileStatus::Ok;
}

}  // namespace fc
