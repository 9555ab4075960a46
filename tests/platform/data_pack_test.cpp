// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's data packs (platform/data_pack.h): what flitcatch-pack
// writes reads back as the same blocks, in the file they were put in, each
// followed by a zero byte; a translated block goes in its language's file;
// the files of one build know each other and no file stands in for another;
// a damaged index is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data_pack.h"

namespace fc {
namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

struct Written {
  std::vector<WrittenPack> files;
  PackIndex index;
  const std::string& menu() const { return files[0].bytes; }
  const std::string& file(uint8_t pack) const { return files[pack].bytes; }
};

Written Write(std::vector<PackInput> blocks) {
  Written w;
  std::string why;
  EXPECT_TRUE(WritePacks(std::move(blocks), w.files, why)) << why;
  if (w.files.empty()) return w;
  EXPECT_TRUE(ReadPackIndex(Bytes(w.menu()), w.menu().size(), w.index, why)) << why;
  return w;
}

TEST(DataPack, BlocksReadBackInTheirFileEachEndedByAZero) {
  const std::vector<PackInput> blocks = {
      {"RSP_SCR\\MOUSE.INI", "[Menu_Scr]\n", kMenuPackName},
      {"DATA\\CLOUD.TGA", std::string("\0\1\2", 3), kMenuPackName},
      {"TUNES\\START.OGG", "OggS tune", kRestPackName},
      {"DATA\\EMPTY.TXT", "", kRestPackName},
      {"LANG\\DE\\DATA\\MSG_PAUSE.TGA", "Pause", "lang-de.pack"},
      {"LANG\\FR\\DATA\\MSG_PAUSE.TGA", "Pause fr", "lang-fr.pack"},
      {"LANG\\DE\\FLITCATCH.MO", "mo", "lang-de.pack"},
  };
  const Written w = Write(blocks);
  ASSERT_EQ(w.index.entries.size(), blocks.size());
  // menu.pack, rest.pack, then the others by name; the index lists all but the first.
  const std::vector<std::string> names = {kMenuPackName, kRestPackName, "lang-de.pack", "lang-fr.pack"};
  ASSERT_EQ(w.files.size(), names.size());
  ASSERT_EQ(w.index.files.size(), names.size() - 1);
  for (size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(w.files[k].name, names[k]);
    if (k == 0) continue;
    EXPECT_EQ(w.index.files[k - 1].name, names[k]);
    // Each file's place holds the whole file after its header.
    EXPECT_EQ(kPackHeaderBytes + w.index.files[k - 1].bytes, w.files[k].bytes.size()) << names[k];
    EXPECT_TRUE(PackFileMatches(w.index, uint8_t(k), Bytes(w.files[k].bytes), w.files[k].bytes.size())) << names[k];
  }
  for (const PackInput& b : blocks) {
    const PackEntry* e = nullptr;
    for (const PackEntry& entry : w.index.entries)
      if (entry.name == b.name) e = &entry;
    ASSERT_NE(e, nullptr) << b.name;
    EXPECT_EQ(w.files[e->pack].name, b.pack) << b.name;
    const std::string& file = w.file(e->pack);
    const size_t at = (e->pack == 0 ? w.index.menuBytesAt : kPackHeaderBytes) + e->offset;
    ASSERT_LE(at + e->size + 1, file.size()) << b.name;
    EXPECT_EQ(file.substr(at, e->size), b.bytes) << b.name;
    EXPECT_EQ(file[at + e->size], '\0') << b.name;
  }
}

TEST(DataPack, ATranslatedBlockGoesInItsLanguagesFile) {
  const std::vector<std::string> menuList = {"DATA\\MSG_PAUSE.TGA", "LANG\\FLAGS.GIF"};
  const std::vector<std::string> languages = {"fr", "de", "pt_BR"};
  struct Case {
    const char* block;
    const char* file;
  } cases[] = {
      {"DATA\\MSG_PAUSE.TGA", "menu.pack"},
      {"data\\msg_pause.tga", "menu.pack"},
      {"DATA\\MSG_DONE.TGA", "rest.pack"},
      {"LANG\\DE\\DATA\\MSG_PAUSE.TGA", "lang-de.pack"},  // the menu's picture, in German
      {"lang\\fr\\flitcatch.mo", "lang-fr.pack"},
      {"LANG\\PT_BR\\DATA\\MSG_DONE.TGA", "lang-pt_BR.pack"},
      {"LANG\\FLAGS.GIF", "menu.pack"},   // shared by every language
      {"LANG\\DEX\\A.TGA", "rest.pack"},  // no language's folder
      {"LANG\\PT\\A.TGA", "rest.pack"},
  };
  for (const Case& c : cases) EXPECT_EQ(PackFileOfBlock(c.block, menuList, languages), c.file) << c.block;
}

TEST(DataPack, RefusesWhatIsNotOneBuildsPacks) {
  const Written w = Write({{"A", "menu", kMenuPackName}, {"B", "rest", kRestPackName},
                           {"C", "de", "lang-de.pack"}, {"D", "fr", "lang-fr.pack"}});
  const Written other = Write({{"A", "menu", kMenuPackName}, {"C", "rest", kRestPackName}});
  ASSERT_EQ(w.files.size(), 4u);
  const std::string& rest = w.file(1);
  EXPECT_FALSE(PackFileMatches(w.index, 1, Bytes(other.file(1)), other.file(1).size())) << "another build's rest.pack";
  EXPECT_FALSE(PackFileMatches(w.index, 1, Bytes(rest), rest.size() - 1)) << "a rest.pack cut short";
  EXPECT_FALSE(PackFileMatches(w.index, 3, Bytes(w.file(2)), w.file(2).size())) << "lang-de.pack as lang-fr.pack";
  EXPECT_FALSE(PackFileMatches(w.index, 4, Bytes(w.file(2)), w.file(2).size())) << "a file the index lacks";
  EXPECT_FALSE(PackFileMatches(w.index, 0, Bytes(w.menu()), w.menu().size())) << "menu.pack as another file";

  struct Case {
    const char* what;
    std::string menu;
  } cases[] = {
      {"another magic", "XXXX" + w.menu().substr(4)},
      {"cut in its list of files", w.menu().substr(0, 24)},
      {"cut in its index", w.menu().substr(0, 80)},
      {"cut in the menu's bytes", w.menu().substr(0, w.menu().size() - 2)},
  };
  for (const Case& c : cases) {
    PackIndex index;
    std::string why;
    EXPECT_FALSE(ReadPackIndex(Bytes(c.menu), c.menu.size(), index, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }

  struct Refused {
    const char* what;
    std::vector<PackInput> blocks;
  } refused[] = {
      {"one name twice, in another case", {{"Data\\X", "1", kMenuPackName}, {"DATA\\x", "2", kRestPackName}}},
      {"a file name with a folder", {{"A", "1", "../lang-de.pack"}}},
      {"a file name that is no pack", {{"A", "1", "lang-de.txt"}}},
  };
  for (const Refused& r : refused) {
    std::vector<WrittenPack> files;
    std::string why;
    EXPECT_FALSE(WritePacks(r.blocks, files, why)) << r.what;
    EXPECT_FALSE(why.empty()) << r.what;
  }
}

}  // namespace
}  // namespace fc
