// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/streams.h"

#include <climits>
#include <fstream>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

#include "core/disk_file.h"
#include "core/engine.h"
#include "core/handle_table.h"
#include "res/registry_streams.h"
#include "res/resource_stream.h"

namespace fc {

namespace {

constexpr int kDirectionInput = 1;
constexpr int kDirectionOutput = 2;

struct StreamEntry {
  int handle = 0;
  int direction = 0;
  // Exactly one is set, matching the direction; an output entry whose file
  // did not open has neither.
  std::unique_ptr<std::istream> in;
  std::unique_ptr<std::ostream> out;
};

struct StreamTable {
  SoundHandleTable<StreamEntry> table;

  int Add(int direction, std::unique_ptr<std::istream> in, std::unique_ptr<std::ostream> out) {
    const int handle = table.Take();
    auto entry = std::make_unique<StreamEntry>();
    entry->handle = handle;
    entry->direction = direction;
    entry->in = std::move(in);
    entry->out = std::move(out);
    table.Put(handle, std::move(entry));
    return handle;
  }

  StreamEntry* Find(int handle) { return table.Get(handle); }

  // Destroying the stream is what writes a disk file or a saved value out.
  void Close(int handle) { table.Remove(handle); }
};

StreamTable g_streams;
std::string g_lastError;

std::string Lowered(const std::string& name) {
  std::string r = name;
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

// The game writes paths with '\'; the file system here wants '/'.
std::string DiskPath(const std::string& name) {
  std::string path = "./" + name;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}


std::istream* InputOf(int handle) {
  StreamEntry* entry = g_streams.Find(handle);
  return entry ? entry->in.get() : nullptr;
}

}  // namespace

int DOB_StreamOpen(const std::string& name) {
  if (!EngineRunning()) return -1;
  const std::string lower = Lowered(name);
  std::unique_ptr<std::istream> stream;
  if (IsRegistryName(lower)) {
    auto value = std::make_unique<ireg_stream>();
    if (!value->read_value(lower)) return -1;
    stream = std::move(value);
  } else {
    auto resource = std::make_unique<ires_stream>();
    if (!resource->open_resource(lower)) {
      const std::string path = DiskPath(lower);
      if (HasBitmapExtension(lower)) {
        // The image layer reads the bitmap itself; only its presence counts.
        size_t size = 0;
        if (DiskFileSize(path, kDataFileMaxBytes, size) != DiskFileStatus::Ok) return -1;
        resource->set_bitmap_marker(name);
      } else {
        std::unique_ptr<char[]> block;
        size_t size = 0;
        if (ReadDiskFile(path, kDataFileMaxBytes, block, size) != DiskFileStatus::Ok) return -1;
        resource->buffer().set_block(block.release(), size, true);
      }
    }
    if (!stream) stream = std::move(resource);
  }
  return g_streams.Add(kDirectionInput, std::move(stream), nullptr);
}

int DOB_StreamCreate(const std::string& name) {
  if (!EngineRunning()) return -1;
  std::unique_ptr<std::ostream> stream;
  if (IsRegistryName(name)) {
    auto value = std::make_unique<oreg_stream>();
    g_lastError.clear();
    if (!value->open_value(name, &g_lastError)) return -1;
    stream = std::move(value);
  } else {
    auto file = std::make_unique<std::ofstream>(DiskPath(name),
                                                std::ios::out | std::ios::binary | std::ios::trunc);
    if (file->is_open()) stream = std::move(file);
  }
  return g_streams.Add(kDirectionOutput, nullptr, std::move(stream));
}

int DOB_StreamRead(int handle, void* buffer, int count) {
  if (!EngineRunning()) return 0;
  std::istream* in = InputOf(handle);
  if (!in || !buffer || count <= 0) return 0;
  // Straight from the buffer, so an earlier read that met the end does not
  // block this one; the stream states only matter to DOB_StreamSeek.
  std::streamsize got = in->rdbuf()->sgetn(static_cast<char*>(buffer), count);
  return static_cast<int>(got);
}

int DOB_StreamWrite(int handle, const void* buffer, int count) {
  if (!EngineRunning()) return 0;
  StreamEntry* entry = g_streams.Find(handle);
  if (!entry) return 0;
  if (entry->out && buffer && count > 0) entry->out->write(static_cast<const char*>(buffer), count);
  return 1;
}

namespace {

// One line of at most size - 1 characters into buffer; `ended` tells whether
// the line feed (or the end of the data) came within them.
int ReadLineInto(int handle, char* buffer, int size, bool& ended) {
  ended = true;
  if (!EngineRunning()) return -1;
  std::istream* in = InputOf(handle);
  if (!in || !buffer || size <= 0) return -1;
  std::streambuf* sb = in->rdbuf();
  using traits = std::streambuf::traits_type;
  if (traits::eq_int_type(sb->sgetc(), traits::eof())) return -1;
  int n = 0;
  while (n < size - 1) {
    int c = sb->sgetc();
    if (traits::eq_int_type(c, traits::eof()) || c == '\n') break;
    buffer[n++] = traits::to_char_type(c);
    sb->sbumpc();
  }
  // As getline does: a line feed right after a full buffer still ends this
  // line, so a line of exactly size - 1 characters is not followed by an
  // empty one.
  const int next = sb->sgetc();
  if (next == '\n') sb->sbumpc();
  else ended = traits::eq_int_type(next, traits::eof());
  buffer[n] = '\0';
  return 0;
}

}  // namespace

int DOB_StreamReadLine(int handle, char* buffer, int size) {
  bool ended;
  return ReadLineInto(handle, buffer, size, ended);
}

int DOB_StreamReadLineCut(int handle, char* buffer, int size) {
  bool ended;
  const int result = ReadLineInto(handle, buffer, size, ended);
  if (result != 0 || ended) return result;
  // The rest of the line goes unread, a piece at a time, so that none of it
  // is ever taken for a line of its own.
  char rest[256];
  while (!ended && ReadLineInto(handle, rest, sizeof rest, ended) == 0) {
  }
  return 0;
}

int DOB_StreamSeek(int handle, int offset) {
  if (!EngineRunning()) return 0;
  StreamEntry* entry = g_streams.Find(handle);
  if (!entry) return 0;
  // A buffer refuses a place outside its bytes with -1 and keeps its old
  // one; the caller must hear that, not read on from the wrong place.
  const std::streampos failed(std::streamoff(-1));
  bool moved = true;
  if (entry->in) {
    if (entry->in->rdbuf()->pubseekoff(offset, std::ios::beg, std::ios::in) == failed) moved = false;
    entry->in->clear();
  }
  if (entry->out) {
    if (entry->out->rdbuf()->pubseekoff(offset, std::ios::beg, std::ios::out) == failed) moved = false;
    entry->out->clear();
  }
  return moved ? 1 : 0;
}

int DOB_StreamClose(int handle) {
  if (!EngineRunning()) return 0;
  StreamEntry* entry = g_streams.Find(handle);
  if (!entry) return 0;
  bool written = true;
  if (auto* value = dynamic_cast<oreg_stream*>(entry->out.get())) {
    g_lastError.clear();
    written = value->store(&g_lastError);
  }
  g_streams.Close(handle);
  return written ? 1 : 0;
}

const std::string& DOB_StreamLastError() { return g_lastError; }

void DOB_StreamShutdown() {
  g_streams.table.Clear();
}

int DOB_DataGetSize(const std::string& name) {
  if (!EngineRunning()) return 0;
  if (IsRegistryName(name)) {
    int handle = DOB_StreamOpen(name);
    if (handle < 0) return -1;
    char value[kSavedValueMaxBytes];
    int got = DOB_StreamRead(handle, value, sizeof(value));
    DOB_StreamClose(handle);
    return got > 0 ? got : -1;
  }
  DataBlockView block;
  if (FindResourceBlock(name, block)) {
    return block.size > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(block.size);
  }
  // Lower-cased as DOB_StreamOpen does, so that a size found here belongs to
  // the file DOB_DataRead will read.
  const std::string lower = Lowered(name);
  const std::string path = DiskPath(lower);
  size_t length = 0;
  if (DiskFileSize(path, kDataFileMaxBytes, length) != DiskFileStatus::Ok) return -1;
  if (HasBitmapExtension(lower)) return BitmapMarkerSize(name);
  return static_cast<int>(length);
}

int DOB_DataRead(const std::string& name, void* buffer, int count) {
  if (!EngineRunning()) return 0;
  int handle = DOB_StreamOpen(name);
  if (handle < 0) return 0;
  int got = DOB_StreamRead(handle, buffer, count);
  DOB_StreamClose(handle);
  return got >= 1 ? 1 : 0;
}

uint8_t* DOB_DataLoad(const std::string& name, int* size) {
  if (size) *size = 0;
  if (!EngineRunning()) return nullptr;
  int bytes = DOB_DataGetSize(name);
  if (bytes <= 0) return nullptr;
  uint8_t* data = new (std::nothrow) uint8_t[bytes];
  if (!data) return nullptr;
  if (!DOB_DataRead(name, data, bytes)) {
    delete[] data;
    return nullptr;
  }
  if (size) *size = bytes;
  return data;
}

void DOB_DataFree(uint8_t* data) { delete[] data; }

size_t StreamTableCapacity() { return g_streams.table.Capacity(); }

}  // namespace fc
