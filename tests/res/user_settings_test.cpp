// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/config_file.h"

namespace fc {
namespace {

TEST(UserSettingsTest, TextRoundTrip) {
  UserSettings s;
  s.fullscreen = true;
  s.smooth = true;
  s.volume = 70;
  s.musicVolume = 0;
  s.effectsVolume = 100;
  s.mute = true;
  s.feedbackPage = "https://example.org/a?b=1;c=2#here";
  s.language = "pt_BR";
  UserSettings back;
  std::string problem;
  ASSERT_TRUE(ParseUserSettings(FormatUserSettings(s), back, problem)) << problem;
  EXPECT_EQ(back, s);
}

TEST(UserSettingsTest, ReadingTable) {
  UserSettings defaults;
  UserSettings loud = defaults;
  loud.volume = 40;
  UserSettings full = defaults;
  full.fullscreen = true;
  UserSettings page = defaults;
  page.feedbackPage = "https://example.org/f?a=1;b=2#c";
  UserSettings german = defaults;
  german.language = "de";
  struct Case {
    const char* text;
    bool ok;
    UserSettings expected;
  } cases[] = {
      {"", true, defaults},
      {"[Sound]\nvolume = 40\n", true, loud},
      {"[Sound]\r\nvolume=40\r\n", true, loud},
      {"[Sound]\n  volume = 40   # quieter\n", true, loud},
      {"[Display]\nfullscreen = yes\n", true, full},
      {"[Display]\nfullscreen = 1\nwobble = 3\n[Future]\nvolume = 5\n", true, full},  // unknown
      {"volume = 40\n", true, defaults},  // outside its section: not ours
      {"[Sound]\nvolume = 101\n", false, defaults},
      {"[Sound]\nvolume = -1\n", false, defaults},
      {"[Sound]\nvolume = 4x\n", false, defaults},
      {"[Sound]\nvolume = 99999999999999999999\n", false, defaults},
      {"[Sound]\nvolume =\n", false, defaults},
      {"[Display]\nfullscreen = maybe\n", false, defaults},
      {"[Display\nfullscreen = 1\n", false, defaults},
      {"[Sound]\nvolume 40\n", false, defaults},
      {"\x01\x02\xff\xfe binary", false, defaults},
      {"[Links]\nfeedback = https://example.org/f?a=1;b=2#c\n", true, page},
      {"[Links]\nfeedback =\n", true, defaults},
      {"[Links]\nfeedback = file:///etc/passwd\n", false, defaults},
      {"[Links]\nfeedback = https://example.org/ # ours\n", false, defaults},
      {"[Display]\nlanguage = de\n", true, german},
      {"[Display]\nlanguage =\n", true, defaults},
      {"[Display]\nlanguage = d e\n", false, defaults},
      {"[Display]\nlanguage = ../../x\n", false, defaults},
  };
  for (const Case& c : cases) {
    UserSettings got;
    std::string problem;
    EXPECT_EQ(ParseUserSettings(c.text, got, problem), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.expected) << c.text;
    }
    EXPECT_EQ(problem.empty(), c.ok) << c.text;
  }
  std::string longLine = "[Sound]\nvolume = 4" + std::string(3000, '0') + "\n";
  UserSettings got;
  std::string problem;
  EXPECT_FALSE(ParseUserSettings(longLine, got, problem));
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/fc_settings_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Kept apart from the value so that TearDown can tell a variable that was unset from one that
    // was set but empty.
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)!std::system(cmd.c_str());
  }
  std::string dir_, old_;
  bool hadOld_ = false;
};

TEST_F(SettingsFileTest, SaveThenLoad) {
  EXPECT_EQ(SettingsFilePath(), dir_ + "/flitcatch/settings.ini");
  EXPECT_EQ(LoadUserSettings(), UserSettings{});  // missing: defaults
  UserSettings s;
  s.fullscreen = true;
  s.musicVolume = 30;
  ASSERT_TRUE(SaveUserSettings(s));
  EXPECT_EQ(LoadUserSettings(), s);
  // Nothing but the file itself is left in the folder.
  std::string cmd = "test $(ls -A '" + dir_ + "/flitcatch' | wc -l) -eq 1";
  // ls -A also lists dot files, so a temporary file left behind by the save would make the count
  // 2.
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(SettingsFileTest, DamagedOrStrangeFilesGiveDefaults) {
  UserSettings s;
  s.volume = 10;
  ASSERT_TRUE(SaveUserSettings(s));
  std::string path = SettingsFilePath();
  { std::ofstream(path) << "[Sound]\nvolume = loud\n"; }
  EXPECT_EQ(LoadUserSettings(), UserSettings{});
  // mkfifo fails if the name exists, so the damaged file goes first. Nothing ever writes to the
  // FIFO, so a plain blocking open for reading would hang here.
  unlink(path.c_str());
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // must not block the start
  EXPECT_EQ(LoadUserSettings(), UserSettings{});
  unlink(path.c_str());
  { std::ofstream(path) << std::string(100000, '#'); }
  EXPECT_EQ(LoadUserSettings(), UserSettings{});
  // A damaged file is replaced whole by the next save.
  ASSERT_TRUE(SaveUserSettings(s));
  EXPECT_EQ(LoadUserSettings(), s);
}

TEST_F(SettingsFileTest, EmptyOrRelativeConfigHomeIsIgnored) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  for (const char* value : {"", "relative/dir"}) {
    setenv("XDG_CONFIG_HOME", value, 1);
    EXPECT_EQ(SettingsFilePath(), std::string(home) + "/.config/flitcatch/settings.ini") << value;
  }
}

// A first run has no file: nothing to say. A damaged file is worth a line.
TEST_F(SettingsFileTest, OnlyADamagedFileIsReported) {
  unsetenv("FLITCATCH_LOG");
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadUserSettings(), UserSettings{});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(SaveUserSettings(UserSettings{}));
  { std::ofstream(SettingsFilePath()) << "[Sound]\nvolume = loud\n"; }
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadUserSettings(), UserSettings{});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("volume"), std::string::npos) << said;
}

// A save killed before its rename leaves "settings.ini.XXXXXX"; the next
// start removes those older than a minute (a younger one may be another
// copy of the game saving now) and nothing else.
TEST_F(SettingsFileTest, StartRemovesStaleTemporaries) {
  const std::string folder = dir_ + "/flitcatch/";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  struct Case {
    const char* name;
    int ageSeconds;
    bool kept;
  } cases[] = {
      {"settings.ini.aB3dE9", 120, false},
      {"settings.ini.Zz0000", 3600 * 24, false},
      {"settings.ini.fresh1", 5, true},
      {"settings.ini.bak", 3600, true},
      {"settings.ini.longer1", 3600, true},
      {"other.ini.aB3dE9", 3600, true},
  };
  for (const Case& c : cases) {
    const std::string path = folder + c.name;
    { std::ofstream(path) << "half"; }
    struct timeval times[2];
    times[0].tv_sec = times[1].tv_sec = time(nullptr) - c.ageSeconds;
    times[0].tv_usec = times[1].tv_usec = 0;
    ASSERT_EQ(utimes(path.c_str(), times), 0);
  }
  EXPECT_EQ(LoadUserSettings(), UserSettings{});
  for (const Case& c : cases) EXPECT_EQ(access((folder + c.name).c_str(), F_OK) == 0, c.kept) << c.name;
}

TEST_F(SettingsFileTest, NoFolderForTheFile) {
  { std::ofstream(dir_ + "/flitcatch") << "a file where the folder should be"; }
  EXPECT_FALSE(SaveUserSettings(UserSettings{}));
  EXPECT_EQ(LoadUserSettings(), UserSettings{});
}

TEST_F(SettingsFileTest, UnwritableFolderKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  UserSettings s;
  s.volume = 10;
  ASSERT_TRUE(SaveUserSettings(s));
  // Mode 0500 still lets the file inside be opened but forbids creating or renaming entries in the
  // folder.
  chmod((dir_ + "/flitcatch").c_str(), 0500);
  UserSettings t;
  t.volume = 90;
  EXPECT_FALSE(SaveUserSettings(t));
  // Write permission has to come back before TearDown, or rm could not empty the folder.
  chmod((dir_ + "/flitcatch").c_str(), 0700);
  EXPECT_EQ(LoadUserSettings(), s);
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// A step goes to the next multiple of ten in its direction and stays within 0 to 100: 75 becomes
// 70 or 80, not 65 or 85, and 95 goes up to 100.
TEST(UserSettingsTest, VolumeStepsAndNotes) {
  struct Case {
    int volume, direction, expected;
  } cases[] = {
      {100, +1, 100}, {100, -1, 90}, {10, -1, 0}, {0, -1, 0}, {0, +1, 10},
      {75, -1, 70},   {75, +1, 80},  {5, -1, 0},  {95, +1, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepVolume(c.volume, c.direction), c.expected) << c.volume << " " << c.direction;
  UserSettings s;
  s.volume = 60;
  EXPECT_EQ(SoundNote(s), "Volume 60 %");
  // Mute wins over the volume, which is still 60 here.
  s.mute = true;
  EXPECT_EQ(SoundNote(s), "Sound off");
}

}  // namespace
}  // namespace fc
