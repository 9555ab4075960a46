// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The menu a child sees in each way of choosing the language: the desktop's
// LANG, --language over it, an unknown code. The start button's picture is
// compared with the block drawn for that language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/launch_options.h"
#include "game/game_session.h"
#include "game/message.h"
#include "game/start.h"
#include "gfx/framebuffer.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "res/data_blocks.h"
#include "res/language.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

std::vector<uint16_t> Pixels(ImageHandle h) {
  const uint16_t* p = DOB_ImageLock(h);
  std::vector<uint16_t> out(p, p + size_t(DOB_ImageGetWidth(h)) * size_t(DOB_ImageGetHeight(h)));
  DOB_ImageUnlock(h);
  return out;
}

class LanguageMenuTest : public test::GameTest {
 public:
  void SetUp() override {}  // each case starts the game itself, in its language
  void TearDown() override {
    SetGameLanguage("en");
    if (lang_) setenv("LANG", lang_->c_str(), 1);
    else unsetenv("LANG");
  }
  void Start(const std::vector<const char*>& args, const char* lang) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    if (lang) setenv("LANG", lang, 1);
    else unsetenv("LANG");
    std::vector<const char*> argv{"flitcatch"};
    argv.insert(argv.end(), args.begin(), args.end());
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(ParseLaunchOptions(int(argv.size()), argv.data(), o, error)) << error;
    SetGameLanguage(LanguageForRun(o, "").code);
    test::GameTest::SetUp();
  }
  // The start button's strip as the menu loaded it, and as the block of
  // that name in the language's folder (or the English one) decodes.
  std::vector<uint16_t> MenuStart() { return Pixels(s().Start->strips[1].image); }
  static std::vector<uint16_t> Block(const std::string& resource) {
    DataBlockView b;
    EXPECT_TRUE(FindDataBlock(resource, b)) << resource;
    ImageHandle h = DOB_ImageLoadPicture(b.data, int(b.size));
    std::vector<uint16_t> out = Pixels(h);
    DOB_ImageRelease(h);
    return out;
  }

 private:
  std::optional<std::string> lang_ = [] {
    const char* v = std::getenv("LANG");
    return v ? std::optional<std::string>(v) : std::nullopt;
  }();
};

TEST_F(LanguageMenuTest, TheMenuInTheChosenLanguage) {
  struct Case {
    std::vector<const char*> args;
    const char* lang;
    const char* block;
  } cases[] = {
      {{}, nullptr, "DATA\\BUTTON_START.TGA"},
      {{}, "C", "DATA\\BUTTON_START.TGA"},
      {{}, "de_DE.UTF-8", "LANG\\DE\\DATA\\BUTTON_START.TGA"},
      {{"--language", "fr"}, "de_DE.UTF-8", "LANG\\FR\\DATA\\BUTTON_START.TGA"},
      {{"--language", "xx"}, "de_DE.UTF-8", "DATA\\BUTTON_START.TGA"},
      {{}, "pl_PL.UTF-8", "LANG\\PL\\DATA\\BUTTON_START.TGA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.lang ? c.lang : "no LANG") << " " << (c.args.empty() ? "" : c.args[1]));
    Start(c.args, c.lang);
    EXPECT_EQ(MenuStart(), Block(c.block));
    // A translated button really differs from the English one, so the
    // comparison tells the languages apart.
    if (std::strncmp(c.block, "LANG", 4) == 0) {
      EXPECT_NE(MenuStart(), Block("DATA\\BUTTON_START.TGA"));
    }
    test::GameTest::TearDown();
  }
}

// The flag changes the language while the main menu shows: at the next
// frame the menu, its background and the messages the run keeps are the
// new language's.
TEST_F(LanguageMenuTest, TheFlagReloadsTheMenuAndTheMessages) {
  Start({}, nullptr);
  ASSERT_EQ(MenuStart(), Block("DATA\\BUTTON_START.TGA"));
  SetGameLanguage("de");
  Frame();
  EXPECT_EQ(MenuStart(), Block("LANG\\DE\\DATA\\BUTTON_START.TGA"));
  EXPECT_EQ(Pixels(s().Message->strips[3].image), Block("LANG\\DE\\DATA\\MSG_PAUSE.TGA"));
  EXPECT_EQ(Pixels(s().World->background), Block("LANG\\DE\\DATA\\START_SCREEN.JPG"));
  SetGameLanguage("fr");
  Frames(3);
  EXPECT_EQ(MenuStart(), Block("LANG\\FR\\DATA\\BUTTON_START.TGA"));
  test::GameTest::TearDown();
}

}  // namespace
}  // namespace fc
