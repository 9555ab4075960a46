// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The data packs of the browser build: the game's data blocks split in two
// files the page downloads, menu.pack (the index of every block and the
// bytes of those the menu needs) and rest.pack (the bytes of the others).
// The pack tool (app/pack_tool.cpp) writes them on the build host; the page's
// block store (platform/web_packs.h) reads them. Any thread.
//
// menu.pack: "FCPM", u32 version, u64 id, u32 count, then per block
// u16 name length, the resource name, u8 pack (0 menu, 1 rest), u32 offset,
// u32 size; then the menu blocks' bytes, offsets counted from their start,
// each block followed by a zero byte.
// rest.pack: "FCPR", u32 version, u64 id (the same), then the rest's bytes.
// Numbers are little-endian; the id ties the two files of one build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fc {

enum class PackPart : uint8_t { Menu = 0, Rest = 1 };

struct PackEntry {
  std::string name;  // resource name, as the block table has it
  PackPart part = PackPart::Rest;
  uint32_t offset = 0;
  uint32_t size = 0;
};

struct PackIndex {
  uint64_t id = 0;
  std::vector<PackEntry> entries;  // as written (sorted by name)
  size_t menuBytesAt = 0;          // where the menu's bytes start in menu.pack
  size_t restBytes = 0;            // rest.pack's size without its header
};

constexpr size_t kRestPackHeaderBytes = 16;

// One block to be packed.
struct PackInput {
  std::string name;
  std::string bytes;
  PackPart part = PackPart::Rest;
};

// Both files for the blocks (names sorted ignoring case, duplicates refused).
// False with the reason when a name repeats or a file would pass 4 GB.
bool WritePacks(std::vector<PackInput> blocks, std::string& menuPack, std::string& restPack, std::string& why);

// Reads menu.pack's index. False with the reason for a file that is not one
// (wrong magic or version, cut short, a block past its part's end).
bool ReadPackIndex(const uint8_t* data, size_t size, PackIndex& index, std::string& why);

// Whether rest.pack's header belongs to the index and the file has its size.
bool RestPackMatches(const PackIndex& index, const uint8_t* data, size_t size);

}  // namespace fc
