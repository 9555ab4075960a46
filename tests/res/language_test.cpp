// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/language.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res/data_blocks.h"
#include "res/resource_stream.h"
#include "res/user_settings.h"

namespace fc {
namespace {

class LanguageTest : public ::testing::Test {
 protected:
  void TearDown() override { SetGameLanguage("en"); }
};

TEST_F(LanguageTest, CodesFromLocaleNames) {
  struct Case {
    const char* name;
    const char* code;
  } cases[] = {
      {"de", "de"},          {"de_DE.UTF-8", "de"}, {"fr_CA@euro", "fr"}, {"pl-PL", "pl"},
      {"NL_nl", "nl"},       {"pt_BR", "pt_BR"},    {"pt_PT.UTF-8", "pt_BR"},  // our one Portuguese
      {"pt", "pt_BR"},       {"en_GB", "en"},       {"es_MX", "es"},
      {"C", ""},             {"POSIX", ""},         {"C.UTF-8", ""},        {"ja_JP.UTF-8", ""},
      {"", ""},              {"german", ""},        {"d", ""},              {"de!", ""},
  };
  for (const Case& k : cases) EXPECT_EQ(GameLanguageFor(k.name), k.code) << k.name;
}

TEST_F(LanguageTest, ChoosingTable) {
  struct Case {
    const char* name;
    LanguageSources sources;
    const char* code;
    bool warns;
  } cases[] = {
      {"nothing set", {}, "en", false},
      {"LANG", {.lang = "de_DE.UTF-8"}, "de", false},
      {"LC_MESSAGES over LANG", {.lcMessages = "fr_FR", .lang = "de_DE"}, "fr", false},
      {"LC_ALL over both", {.lcAll = "it_IT", .lcMessages = "fr_FR", .lang = "de_DE"}, "it", false},
      {"the first set decides, even when unspoken", {.lcAll = "ja_JP", .lang = "de_DE"}, "en", false},
      {"C is English", {.lang = "C"}, "en", false},
      {"the flag's choice over the desktop", {.settings = "nl", .lang = "de_DE"}, "nl", false},
      {"--language over all", {.option = "fr", .settings = "nl", .lcAll = "de_DE"}, "fr", false},
      {"--language as a locale name", {.option = "pt_BR.UTF-8"}, "pt_BR", false},
      {"unknown --language", {.option = "xx", .lang = "de_DE"}, "en", true},
      {"unknown settings language", {.settings = "tlh", .lang = "de_DE"}, "en", true},
  };
  for (const Case& k : cases) {
    const LanguageChoice c = ChooseLanguage(k.sources);
    EXPECT_EQ(c.code, k.code) << k.name;
    EXPECT_EQ(!c.warning.empty(), k.warns) << k.name << ": " << c.warning;
    EXPECT_EQ(c.warning.find('\n'), std::string::npos) << k.name;
  }
}

TEST_F(LanguageTest, TheFlagGoesRoundAllLanguages) {
  std::string code = "en";
  std::string seen;
  for (size_t i = 0; i < GameLanguages().size(); ++i) {
    seen += code + " ";
    code = NextGameLanguage(code);
  }
  EXPECT_EQ(seen, "en fr de es it pt_BR nl pl ");
  EXPECT_EQ(code, "en");
  EXPECT_EQ(NextGameLanguage("xx"), "en");
}

TEST_F(LanguageTest, UnknownCodeSelectsEnglish) {
  SetGameLanguage("de");
  SetGameLanguage("xx");
  EXPECT_EQ(GameLanguage(), "en");
  EXPECT_EQ(LanguageBlockPrefix(), "");
}

// The shell's words come from the catalogue built into the program; English
// needs none.
TEST_F(LanguageTest, ShellWordsPerLanguage) {
  UserSettings muted;
  muted.mute = true;
  UserSettings loud;
  loud.volume = 70;
  struct Case {
    const char* code;
    const char* mutedNote;
    const char* volumeNote;
  } cases[] = {
      {"en", "Sound off", "Volume 70 %"},
      {"de", "Ton aus", "Lautst\xc3\xa4rke 70 %"},
      {"fr", "Son coup\xc3\xa9", "Volume 70 %"},
      {"pl", "D\xc5\xba\x77i\xc4\x99k wy\xc5\x82\xc4\x85\x63zony", "G\xc5\x82o\xc5\x9bno\xc5\x9b\xc4\x87 70 %"},
  };
  for (const Case& k : cases) {
    SetGameLanguage(k.code);
    EXPECT_EQ(SoundNote(muted), k.mutedNote) << k.code;
    EXPECT_EQ(SoundNote(loud), k.volumeNote) << k.code;
  }
  SetGameLanguage("de");
  EXPECT_STREQ(Tr("a word no catalogue has"), "a word no catalogue has");
}

// A block with a translation is found in the language's folder; one without
// (a picture with no words) is the English block, so nothing goes missing.
TEST_F(LanguageTest, TranslatedBlocksFirstThenEnglish) {
  DataBlockView english, german, found;
  ASSERT_TRUE(FindDataBlock("DATA\\MSG_PAUSE.TGA", english));
  ASSERT_TRUE(FindDataBlock("LANG\\DE\\DATA\\MSG_PAUSE.TGA", german));
  ASSERT_NE(english.data, german.data);
  DataBlockView cloud;
  ASSERT_TRUE(FindDataBlock("DATA\\CLOUD.TGA", cloud));
  ASSERT_FALSE(FindDataBlock("LANG\\DE\\DATA\\CLOUD.TGA", found));
  struct Case {
    const char* code;
    const char* name;
    const uint8_t* expected;
  } cases[] = {
      {"en", "data/msg_pause.tga", english.data},
      {"de", "data/msg_pause.tga", german.data},
      {"de", "DATA\\MSG_PAUSE.TGA", german.data},
      {"de", "data/cloud.tga", cloud.data},
      {"xx", "data/msg_pause.tga", english.data},
  };
  for (const Case& k : cases) {
    SetGameLanguage(k.code);
    ASSERT_TRUE(FindResourceBlock(k.name, found)) << k.code << " " << k.name;
    EXPECT_EQ(found.data, k.expected) << k.code << " " << k.name;
  }
  SetGameLanguage("de");
  EXPECT_FALSE(FindResourceBlock("data/no_such_block.tga", found));
}

}  // namespace
}  // namespace fc
