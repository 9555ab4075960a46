// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The translated blocks: each stands in for an English block of the same
// path (a misspelt path would never be found), a picture at the English
// one's size (the game places it, and its mouse regions, by that size),
// and every language translates the same blocks.
#include <set>
#include <string>

#include "data_fixture.h"
#include "platform/picture_decoder.h"
#include "res/data_blocks.h"
#include "res/language.h"

namespace fc {
namespace {

TEST_F(DataBlocksTest, TranslatedBlocksStandInForEnglishOnesOfTheSameSize) {
  std::set<std::string> translated[16];
  for (size_t i = 0; i < DataBlockCount(); ++i) {
    const std::string name = DataBlockName(i);
    if (name.rfind("LANG\\", 0) != 0) continue;
    const size_t slash = name.find('\\', 5);
    if (slash == std::string::npos) continue;  // the flags, shared by all languages
    const std::string code = name.substr(5, slash - 5);
    size_t language = 0;
    while (language < GameLanguages().size() && GameLanguageFor(code) != GameLanguages()[language]) ++language;
    ASSERT_LT(language, GameLanguages().size()) << name << ": not a language the game speaks";
    ASSERT_NE(language, 0u) << name << ": English has no folder of its own";
    const std::string english = name.substr(slash + 1);
    translated[language].insert(english);
    if (english == "FLITCATCH.MO") continue;
    DataBlockView ours, theirs;
    ASSERT_TRUE(FindDataBlock(name, ours));
    ASSERT_TRUE(FindDataBlock(english, theirs)) << name << " translates no English block";
    int w = 0, h = 0, ew = 0, eh = 0;
    if (ReadPictureSize(theirs.data, theirs.size, ew, eh)) {
      ASSERT_TRUE(ReadPictureSize(ours.data, ours.size, w, h)) << name;
      EXPECT_EQ(w, ew) << name;
      EXPECT_EQ(h, eh) << name;
    }
  }
  for (size_t language = 2; language < GameLanguages().size(); ++language)
    EXPECT_EQ(translated[language], translated[1]) << GameLanguages()[language] << " against " << GameLanguages()[1];
  EXPECT_GT(translated[1].size(), 30u);
}

}  // namespace
}  // namespace fc
