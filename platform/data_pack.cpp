// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/data_pack.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace fc {

namespace {

constexpr char kMenuMagic[4] = {'F', 'C', 'P', 'M'};
constexpr char kOtherMagic[4] = {'F', 'C', 'P', 'R'};
constexpr uint32_t kVersion = 2;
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

// A file name the page may fetch beside its own: letters, digits, '-', '_'
// and '.', ending in ".pack".
bool PlainPackName(const std::string& name) {
  const std::string ending = ".pack";
  if (name.size() <= ending.size() || name.size() > 0xFFFF ||
      name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
    return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

}  // namespace

std::string LanguagePackName(const std::string& code) { return "lang-" + code + ".pack"; }

std::string PackFileOfBlock(const std::string& resourceName, const std::vector<std::string>& menuList,
                            const std::vector<std::string>& languages) {
  const std::string name = Upper(resourceName);
  for (const std::string& code : languages) {
    const std::string folder = "LANG\\" + Upper(code) + "\\";
    if (name.compare(0, folder.size(), folder) == 0) return LanguagePackName(code);
  }
  if (std::find(menuList.begin(), menuList.end(), name) != menuList.end()) return kMenuPackName;
  return kRestPackName;
}

bool WritePacks(std::vector<PackInput> blocks, std::vector<WrittenPack>& files, std::string& why) {
  std::sort(blocks.begin(), blocks.end(),
            [](const PackInput& a, const PackInput& b) { return Upper(a.name) < Upper(b.name); });
  // The files in their order: menu.pack, rest.pack, the others by name.
  std::vector<std::string> names = {kMenuPackName, kRestPackName};
  for (const PackInput& b : blocks) {
    if (!PlainPackName(b.pack)) {
      why = "the block " + b.name + " is given the file \"" + b.pack + "\", not a plain NAME.pack";
      return false;
    }
    if (std::find(names.begin(), names.end(), b.pack) == names.end()) names.push_back(b.pack);
  }
  std::sort(names.begin() + 2, names.end());
  if (names.size() > 256) {
    why = "more than 255 files after menu.pack";
    return false;
  }
  std::vector<std::string> bytes(names.size());
  std::string entries;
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
    const size_t pack = size_t(std::find(names.begin(), names.end(), b.pack) - names.begin());
    std::string& part = bytes[pack];
    if (part.size() + b.bytes.size() + 1 > kPartLimit) {
      why = "the packs would pass 4 GB";
      return false;
    }
    Put(entries, b.name.size(), 2);
    entries += b.name;
    Put(entries, pack, 1);
    Put(entries, part.size(), 4);
    Put(entries, b.bytes.size(), 4);
    part += b.bytes;
    // As in the program's own table, a block is followed by a zero byte
    // (not counted in its size), so a text block ends in one.
    part.push_back('\0');
  }
  std::string index;
  Put(index, names.size() - 1, 2);
  for (size_t k = 1; k < names.size(); ++k) {
    Put(index, names[k].size(), 2);
    index += names[k];
    Put(index, bytes[k].size(), 4);
  }
  Put(index, blocks.size(), 4);
  index += entries;
  const uint64_t id = IndexId(index);
  files.assign(names.size(), WrittenPack{});
  for (size_t k = 0; k < names.size(); ++k) {
    WrittenPack& f = files[k];
    f.name = names[k];
    f.bytes.assign(k == 0 ? kMenuMagic : kOtherMagic, 4);
    Put(f.bytes, kVersion, 4);
    Put(f.bytes, id + k, 8);
    if (k == 0) f.bytes += index;
    f.bytes += bytes[k];
  }
  return true;
}

bool ReadPackIndex(const uint8_t* data, size_t size, PackIndex& index, std::string& why) {
  index = PackIndex{};
  Reader r(data, size);
  std::string magic;
  uint64_t version = 0, fileCount = 0, count = 0;
  if (!r.Text(magic, 4) || std::memcmp(magic.data(), kMenuMagic, 4) != 0 || !r.Take(version, 4) ||
      version != kVersion) {
    why = "not a menu pack of this version";
    return false;
  }
  if (!r.Take(index.id, 8) || !r.Take(fileCount, 2)) {
    why = "the pack's header is cut short";
    return false;
  }
  for (uint64_t k = 0; k < fileCount; ++k) {
    PackFile f;
    uint64_t length = 0, bytes = 0;
    if (!r.Take(length, 2) || !r.Text(f.name, length) || !r.Take(bytes, 4) || !PlainPackName(f.name)) {
      why = "the pack's list of files is cut short or damaged";
      return false;
    }
    f.bytes = size_t(bytes);
    index.files.push_back(std::move(f));
  }
  if (!r.Take(count, 4)) {
    why = "the pack's header is cut short";
    return false;
  }
  for (uint64_t i = 0; i < count; ++i) {
    PackEntry e;
    uint64_t length = 0, pack = 0, offset = 0, bytes = 0;
    if (!r.Take(length, 2) || !r.Text(e.name, length) || !r.Take(pack, 1) || !r.Take(offset, 4) ||
        !r.Take(bytes, 4) || pack > fileCount) {
      why = "the pack's index is cut short or damaged";
      return false;
    }
    e.pack = uint8_t(pack);
    e.offset = uint32_t(offset);
    e.size = uint32_t(bytes);
    index.entries.push_back(std::move(e));
  }
  index.menuBytesAt = r.at();
  const size_t menuBytes = size - index.menuBytesAt;
  for (const PackEntry& e : index.entries) {
    // The zero byte after the block is part of it here.
    const uint64_t end = uint64_t(e.offset) + e.size + 1;
    const size_t fileBytes = e.pack == 0 ? menuBytes : index.files[e.pack - 1].bytes;
    if (end > fileBytes) {
      why = "the block " + e.name + " lies past the end of " + (e.pack == 0 ? kMenuPackName : index.files[e.pack - 1].name);
      return false;
    }
  }
  return true;
}

bool PackFileMatches(const PackIndex& index, uint8_t pack, const uint8_t* data, size_t size) {
  if (pack == 0 || pack > index.files.size()) return false;
  Reader r(data, size);
  std::string magic;
  uint64_t version = 0, id = 0;
  return r.Text(magic, 4) && std::memcmp(magic.data(), kOtherMagic, 4) == 0 && r.Take(version, 4) &&
         version == kVersion && r.Take(id, 8) && id == index.id + pack &&
         size - kPackHeaderBytes == index.files[pack - 1].bytes;
}

}  // namespace fc
