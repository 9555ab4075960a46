// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the soundfont is looked for: every data folder of $XDG_DATA_DIRS in
// order, with the names Debian's soundfont packages install.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/music_synth.h"

namespace fc {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kNames = {"sounds/sf2/FluidR3_GM.sf2", "sounds/sf2/default-GM.sf2",
                                         "sounds/sf2/TimGM6mb.sf2", "sounds/sf3/default-GM.sf3"};

std::vector<std::string> In(const std::vector<std::string>& folders) {
  std::vector<std::string> paths;
  for (const std::string& folder : folders)
    for (const std::string& name : kNames) paths.push_back(folder + "/" + name);
  return paths;
}

TEST(SoundfontSearchTest, EveryAbsoluteDataFolderInOrderElseTheDefaultOnes) {
  const std::vector<std::string> standard = In({"/usr/local/share", "/usr/share"});
  struct Case {
    const char* dataDirs;
    std::vector<std::string> want;
  } cases[] = {
      {nullptr, standard},
      {"", standard},
      {"share:./here", standard},  // relative folders are ignored
      {"/opt/share:/usr/share/", In({"/opt/share", "/usr/share"})},
      {"/a::relative:/b", In({"/a", "/b"})},
      {"/", In({""})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataDirs ? c.dataDirs : "(unset)");
    EXPECT_EQ(SoundfontCandidates(c.dataDirs), c.want);
  }
}

class FindSoundfontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/fc-soundfonts-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    if (const char* old = getenv("XDG_DATA_DIRS")) oldDirs_ = old, hadDirs_ = true;
    if (const char* old = getenv("FLITCATCH_SOUNDFONT")) oldFont_ = old, hadFont_ = true;
    unsetenv("FLITCATCH_SOUNDFONT");
  }
  void TearDown() override {
    if (hadDirs_) setenv("XDG_DATA_DIRS", oldDirs_.c_str(), 1);
    else unsetenv("XDG_DATA_DIRS");
    if (hadFont_) setenv("FLITCATCH_SOUNDFONT", oldFont_.c_str(), 1);
    fs::remove_all(root_);
  }

  std::string root_;
  std::string oldDirs_, oldFont_;
  bool hadDirs_ = false, hadFont_ = false;
};

TEST_F(FindSoundfontTest, TheFirstRegularFileOfTheSearchIsTaken) {
  struct Case {
    const char* what;
    std::vector<std::string> files;    // under the root
    std::vector<std::string> folders;  // under the root, in a soundfont's place
    std::string want;                  // under the root; empty: none found
  } cases[] = {
      {"only the MuseScore .sf3", {"b/sounds/sf3/default-GM.sf3"}, {}, "b/sounds/sf3/default-GM.sf3"},
      {"FluidR3 before the .sf3 in one folder",
       {"a/sounds/sf3/default-GM.sf3", "a/sounds/sf2/FluidR3_GM.sf2"}, {}, "a/sounds/sf2/FluidR3_GM.sf2"},
      {"the first folder before the second", {"a/sounds/sf2/TimGM6mb.sf2", "b/sounds/sf2/FluidR3_GM.sf2"}, {},
       "a/sounds/sf2/TimGM6mb.sf2"},
      {"a folder in a soundfont's place is passed over", {"b/sounds/sf2/default-GM.sf2"},
       {"a/sounds/sf2/FluidR3_GM.sf2"}, "b/sounds/sf2/default-GM.sf2"},
      {"none", {"a/sounds/sf2/other.sf2"}, {}, ""},
  };
  setenv("XDG_DATA_DIRS", (root_ + "/a:" + root_ + "/b").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_ + "/a");
    fs::remove_all(root_ + "/b");
    for (const std::string& file : c.files) {
      fs::create_directories(fs::path(root_ + "/" + file).parent_path());
      std::ofstream(root_ + "/" + file) << "sfbk";
    }
    for (const std::string& folder : c.folders) fs::create_directories(root_ + "/" + folder);
    EXPECT_EQ(FindSoundfont(), c.want.empty() ? "" : root_ + "/" + c.want);
  }
}

}  // namespace
}  // namespace fc
