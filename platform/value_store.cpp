// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/value_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/disk_file.h"
#include "platform/save_guard.h"
#include "platform/stale_temporaries.h"
#include "platform/user_dirs.h"

namespace fc {

namespace {

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself survive a power cut. Not every file system lets a
// directory be synced, and the value is already complete either way, so a
// failure here is not a failed write.
void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string ValueStoreDirectory(std::string* why) {
  // No organisation part: the folder is just "flitcatch".
  const std::string base = UserDataHome();
  if (base.empty()) {
    if (why) *why = "no data folder: no home folder to put it in";
    return std::string();
  }
  std::string dir = MakeUserFolder(base, "flitcatch");
  if (dir.empty() && why) *why = base + "/flitcatch is not a folder and cannot be made";
  return dir;
}

std::string ValueStoreFileName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                 (c == '.' && i > 0);
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool ValueStoreRead(const std::string& name, void* buffer, size_t capacity, size_t& size) {
  size = 0;
  std::string file = ValueStoreFileName(name);
  if (file.empty()) return false;
  std::string dir = ValueStoreDirectory();
  if (dir.empty()) return false;
  std::unique_ptr<char[]> block;
  size_t got = 0;
  if (ReadDiskFile(dir + file, capacity, block, got) != DiskFileStatus::Ok) return false;
  if (got > 0) std::memcpy(buffer, block.get(), got);
  size = got;
  return true;
}

bool ValueStoreWrite(const std::string& name, const void* data, size_t size, std::string* why) {
  std::string file = ValueStoreFileName(name);
  if (file.empty()) {
    if (why) *why = "no value name";
    return false;
  }
  std::string dir = ValueStoreDirectory(why);
  if (dir.empty()) return false;
  auto failed = [why](const char* step, const std::string& path) {
    if (why) *why = std::string(step) + " " + path + ": " + std::strerror(errno);
    return false;
  };
  const SaveInProgress saving;
  // Value files never start with '.', so the temporary one cannot clash.
  std::string temp = dir + "." + file + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return failed("cannot create a file in", dir);
  bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), size) && ::fsync(fd) == 0;
  if (!ok) failed("cannot write", temp);
  if (::close(fd) != 0 && ok) ok = failed("cannot write", temp);
  if (ok && std::rename(temp.c_str(), (dir + file).c_str()) != 0) ok = failed("cannot replace", dir + file);
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectory(dir);
  RemoveStaleTemporaries(dir, "." + file + ".");
  return true;
}

}  // namespace fc
