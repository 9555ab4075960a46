// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/data_pack.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace fc {

namespace {

constexpr char kMenuMagic[4] = {'F', 'C', 'P', 'M'};
constexpr char kRestMagic[4] = {'F', 'C', 'P', 'R'};
constexpr uint32_t kVersion = 1;
constexpr uint64_t kPartLimit = 0xFFFFFFFFull;

void Put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char(uint8_t(v >> (8 * i))));
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Take(uint64_t& v, int bytes) {
    if (size_ - at_ < size_t(bytes)) return false;
    v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(data_[at_ + i]) << (8 * i);
    at_ += size_t(bytes);
    return true;
  }
  bool Text(std::string& s, size_t n) {
    if (size_ - at_ < n) return false;
    s.assign(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return true;
  }
  size_t at() const { return at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// FNV-1a 64 over the index, so that the two files of one build know each other.
uint64_t IndexId(const std::string& index) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : index) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

bool WritePacks(std::vector<PackInput> blocks, std::string& menuPack, std::string& restPack, std::string& why) {
  std::sort(blocks.begin(), blocks.end(),
            [](const PackInput& a, const PackInput& b) { return Upper(a.name) < Upper(b.name); });
  std::string index;
  std::string menuBytes, restBytes;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const PackInput& b = blocks[i];
    if (i > 0 && Upper(blocks[i - 1].name) == Upper(b.name)) {
      why = "the block " + b.name + " is given twice";
      return false;
    }
    if (b.name.empty() || b.name.size() > 0xFFFF) {
      why = "a block name must have 1 to 65535 characters";
      return false;
    }
    std::string& part = b.part == PackPart::Menu ? menuBytes : restBytes;
    if (part.size() + b.bytes.size() > kPartLimit) {
      why = "the packs would pass 4 GB";
      return false;
    }
    Put(index, b.name.size(), 2);
    index += b.name;
    Put(index, uint8_t(b.part), 1);
    Put(index, part.size(), 4);
    Put(index, b.bytes.size(), 4);
    part += b.bytes;
    // As in the program's own table, a block is followed by a zero byte
    // (not counted in its size), so a text block ends in one.
    part.push_back('\0');
  }
  const uint64_t id = IndexId(index);
  menuPack.assign(kMenuMagic, 4);
  Put(menuPack, kVersion, 4);
  Put(menuPack, id, 8);
  Put(menuPack, blocks.size(), 4);
  menuPack += index;
  menuPack += menuBytes;
  restPack.assign(kRestMagic, 4);
  Put(restPack, kVersion, 4);
  Put(restPack, id, 8);
  restPack += restBytes;
  return true;
}

bool ReadPackIndex(const uint8_t* data, size_t size, PackIndex& index, std::string& why) {
  index = PackIndex{};
  Reader r(data, size);
  std::string magic;
  uint64_t version = 0, count = 0;
  if (!r.Text(magic, 4) || std::memcmp(magic.data(), kMenuMagic, 4) != 0 || !r.Take(version, 4) ||
      version != kVersion) {
    why = "not a menu pack of this version";
    return false;
  }
  if (!r.Take(index.id, 8) || !r.Take(count, 4)) {
    why = "the pack's header is cut short";
    return false;
  }
  for (uint64_t i = 0; i < count; ++i) {
    PackEntry e;
    uint64_t length = 0, part = 0, offset = 0, bytes = 0;
    if (!r.Take(length, 2) || !r.Text(e.name, length) || !r.Take(part, 1) || !r.Take(offset, 4) ||
        !r.Take(bytes, 4) || part > 1) {
      why = "the pack's index is cut short or damaged";
      return false;
    }
    e.part = PackPart(part);
    e.offset = uint32_t(offset);
    e.size = uint32_t(bytes);
    index.entries.push_back(std::move(e));
  }
  index.menuBytesAt = r.at();
  const size_t menuBytes = size - index.menuBytesAt;
  for (const PackEntry& e : index.entries) {
    // The zero byte after the block is part of it here.
    const uint64_t end = uint64_t(e.offset) + e.size + 1;
    if (e.part == PackPart::Menu && end > menuBytes) {
      why = "the block " + e.name + " lies past the end of the menu pack";
      return false;
    }
    if (e.part == PackPart::Rest) index.restBytes = std::max<size_t>(index.restBytes, end);
  }
  return true;
}

bool RestPackMatches(const PackIndex& index, const uint8_t* data, size_t size) {
  Reader r(data, size);
  std::string magic;
  uint64_t version = 0, id = 0;
  return r.Text(magic, 4) && std::memcmp(magic.data(), kRestMagic, 4) == 0 && r.Take(version, 4) &&
         version == kVersion && r.Take(id, 8) && id == index.id && size - kRestPackHeaderBytes == index.restBytes;
}

}  // namespace fc
