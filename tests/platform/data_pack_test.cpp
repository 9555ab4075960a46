// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's data packs (platform/data_pack.h): what flitcatch-pack
// writes reads back as the same blocks, in the part they were put in, each
// followed by a zero byte; the two files of one build know each other; a
// damaged index is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data_pack.h"

namespace fc {
namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

struct Written {
  std::string menu, rest;
  PackIndex index;
};

Written Write(std::vector<PackInput> blocks) {
  Written w;
  std::string why;
  EXPECT_TRUE(WritePacks(std::move(blocks), w.menu, w.rest, why)) << why;
  EXPECT_TRUE(ReadPackIndex(Bytes(w.menu), w.menu.size(), w.index, why)) << why;
  return w;
}

TEST(DataPack, BlocksReadBackInTheirPartEachEndedByAZero) {
  const std::vector<PackInput> blocks = {
      {"RSP_SCR\\MOUSE.INI", "[Menu_Scr]\n", PackPart::Menu},
      {"DATA\\CLOUD.TGA", std::string("\0\1\2", 3), PackPart::Menu},
      {"TUNES\\START.OGG", "OggS tune", PackPart::Rest},
      {"DATA\\EMPTY.TXT", "", PackPart::Rest},
  };
  const Written w = Write(blocks);
  ASSERT_EQ(w.index.entries.size(), blocks.size());
  // The rest's place holds the whole of rest.pack after its header.
  EXPECT_EQ(kRestPackHeaderBytes + w.index.restBytes, w.rest.size());
  EXPECT_TRUE(RestPackMatches(w.index, Bytes(w.rest), w.rest.size()));
  for (const PackInput& b : blocks) {
    const PackEntry* e = nullptr;
    for (const PackEntry& entry : w.index.entries)
      if (entry.name == b.name) e = &entry;
    ASSERT_NE(e, nullptr) << b.name;
    EXPECT_EQ(e->part, b.part) << b.name;
    const std::string& file = b.part == PackPart::Menu ? w.menu : w.rest;
    const size_t at = (b.part == PackPart::Menu ? w.index.menuBytesAt : kRestPackHeaderBytes) + e->offset;
    ASSERT_LE(at + e->size + 1, file.size()) << b.name;
    EXPECT_EQ(file.substr(at, e->size), b.bytes) << b.name;
    EXPECT_EQ(file[at + e->size], '\0') << b.name;
  }
}

TEST(DataPack, RefusesWhatIsNotOneBuildsPacks) {
  const Written w = Write({{"A", "menu", PackPart::Menu}, {"B", "rest", PackPart::Rest}});
  const Written other = Write({{"A", "menu", PackPart::Menu}, {"C", "rest", PackPart::Rest}});
  EXPECT_FALSE(RestPackMatches(w.index, Bytes(other.rest), other.rest.size())) << "another build's rest.pack";
  EXPECT_FALSE(RestPackMatches(w.index, Bytes(w.rest), w.rest.size() - 1)) << "a rest.pack cut short";

  struct Case {
    const char* what;
    std::string menu;
  } cases[] = {
      {"another magic", "XXXX" + w.menu.substr(4)},
      {"cut in its index", w.menu.substr(0, 30)},
      {"cut in the menu's bytes", w.menu.substr(0, w.menu.size() - 2)},
  };
  for (const Case& c : cases) {
    PackIndex index;
    std::string why;
    EXPECT_FALSE(ReadPackIndex(Bytes(c.menu), c.menu.size(), index, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  std::string menu, rest, why;
  EXPECT_FALSE(WritePacks({{"Data\\X", "1", PackPart::Menu}, {"DATA\\x", "2", PackPart::Rest}}, menu, rest, why))
      << "one name twice, in another case";
}

}  // namespace
}  // namespace fc
