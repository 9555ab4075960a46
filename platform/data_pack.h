// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The data packs of the browser build: the game's data blocks split in files
// the page downloads, menu.pack (the index of every block and the bytes of
// those the menu needs), rest.pack (the bytes of the other English blocks)
// and one pack per language (lang-<code>.pack, its translated blocks). The
// pack tool (app/pack_tool.cpp) writes them on the build host; the page's
// block store (platform/web_packs.h) reads them. Any thread.
//
// menu.pack: "FCPM", u32 version, u64 id, u16 count of the other files, per
// file u16 name length, the file name, u32 size without its header; u32
// count of blocks, per block u16 name length, the resource name, u8 pack (0
// menu.pack, k the k-th other file), u32 offset, u32 size; then the menu
// blocks' bytes, offsets counted from their start, each block followed by a
// zero byte.
// Every other file: "FCPR", u32 version, u64 id plus its own number k, then
// its bytes, laid out as the menu's.
// Numbers are little-endian; the id ties the files of one build, and the
// number added to it keeps one file from standing in for another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fc {

constexpr char kMenuPackName[] = "menu.pack";
constexpr char kRestPackName[] = "rest.pack";

struct PackEntry {
  std::string name;  // resource name, as the block table has it
  uint8_t pack = 0;  // 0: menu.pack; k: PackIndex::files[k - 1]
  uint32_t offset = 0;
  uint32_t size = 0;
};

// A file after menu.pack.
struct PackFile {
  std::string name;  // "rest.pack", "lang-de.pack"
  size_t bytes = 0;  // its size without its header
};

struct PackIndex {
  uint64_t id = 0;
  std::vector<PackFile> files;     // rest.pack first, then the others by name
  std::vector<PackEntry> entries;  // as written (sorted by name)
  size_t menuBytesAt = 0;          // where the menu's bytes start in menu.pack
};

constexpr size_t kPackHeaderBytes = 16;

// One block to be packed, and the file it goes in.
struct PackInput {
  std::string name;
  std::string bytes;
  std::string pack = kRestPackName;
};

struct WrittenPack {
  std::string name;
  std::string bytes;
};

// The file of language `code` ("lang-de.pack", "lang-pt_BR.pack").
std::string LanguagePackName(const std::string& code);

// The file a block goes in: a translated block ("LANG\\<code>\\...", letter
// case ignored) in its language's file, so that a page fetches only the
// languages it shows; the blocks of `menuList` (upper case) in menu.pack;
// the others in rest.pack. `languages` are the translated languages' codes.
std::string PackFileOfBlock(const std::string& resourceName, const std::vector<std::string>& menuList,
                            const std::vector<std::string>& languages);

// Every file for the blocks (names sorted ignoring case, duplicates refused):
// menu.pack, rest.pack (even with no block), then the other files by name.
// False with the reason when a name repeats, a file name is not a plain
// "NAME.pack", or a file would pass 4 GB.
bool WritePacks(std::vector<PackInput> blocks, std::vector<WrittenPack>& files, std::string& why);

// Reads menu.pack's index. False with the reason for a file that is not one
// (wrong magic or version, cut short, a block past its file's end).
bool ReadPackIndex(const uint8_t* data, size_t size, PackIndex& index, std::string& why);

// Whether a file is the index's file number `pack` (1 for rest.pack) of the
// same build, with its size.
bool PackFileMatches(const PackIndex& index, uint8_t pack, const uint8_t* data, size_t size);

}  // namespace fc
