// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/run_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fc {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "flitcatch-replay-";

class RunFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fc_run_folder_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    base_ = pattern;
  }
  void TearDown() override {
    for (int fd : locks_) ::close(fd);
    fs::remove_all(base_);
  }
  static void Age(const fs::path& path, int seconds) {
    struct timeval times[2] = {};
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
    ASSERT_EQ(::lutimes(path.c_str(), times), 0) << path;
  }
  // A lock as a live run holds it, through a descriptor of its own.
  void Lock(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    locks_.push_back(fd);
  }
  fs::path base_;
  std::vector<int> locks_;
};

TEST(TemporaryFolderBaseTest, AbsoluteTmpdirOrTmp) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  struct Case {
    const char* value;  // null: unset
    const char* base;
  } cases[] = {
      {nullptr, "/tmp"},        {"", "/tmp"}, {"scratch", "/tmp"},
      {"/var/tmp", "/var/tmp"}, {"/run/user/1000/", "/run/user/1000"},
  };
  for (const Case& c : cases) {
    if (c.value) ::setenv("TMPDIR", c.value, 1);
    else ::unsetenv("TMPDIR");
    EXPECT_EQ(TemporaryFolderBase(), c.base) << (c.value ? c.value : "(unset)");
  }
  if (old) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

TEST_F(RunFolderTest, OnlyThisUsersFoldersOfRunsThatAreGoneAreRemoved) {
  enum Kind { Folder, File, Link };
  struct Case {
    const char* name;
    Kind kind;
    int age;  // seconds
    bool live;
    bool otherUser;
    bool kept;
  } cases[] = {
      {.name = "flitcatch-replay-dead01", .kind = Folder, .age = 300, .live = false, .otherUser = false, .kept = false},
      {.name = "flitcatch-replay-dead02", .kind = Folder, .age = 86400, .live = false, .otherUser = false, .kept = false},
      {.name = "flitcatch-replay-young1", .kind = Folder, .age = 10, .live = false, .otherUser = false, .kept = true},
      {.name = "flitcatch-replay-live01", .kind = Folder, .age = 86400, .live = true, .otherUser = false, .kept = true},
      {.name = "flitcatch-replay-other1", .kind = Folder, .age = 300, .live = false, .otherUser = true, .kept = true},
      {.name = "flitcatch-replay-file01", .kind = File, .age = 300, .live = false, .otherUser = false, .kept = true},
      {.name = "flitcatch-replay-link01", .kind = Link, .age = 300, .live = false, .otherUser = false, .kept = true},
      {.name = "flitcatch-replay-longer1", .kind = Folder, .age = 300, .live = false, .otherUser = false, .kept = true},
      {.name = "flitcatch-music-dead01", .kind = Folder, .age = 300, .live = false, .otherUser = false, .kept = true},
  };
  // The link points at a dead run's folder elsewhere, which must stay whole.
  const fs::path elsewhere = base_ / "elsewhere";
  fs::create_directory(elsewhere);
  std::ofstream(elsewhere / "keep") << "x";
  Age(elsewhere, 300);
  for (const Case& c : cases) {
    const fs::path path = base_ / c.name;
    if (c.otherUser && ::geteuid() != 0) continue;
    if (c.kind == Folder) {
      fs::create_directory(path);
      std::ofstream(path / "users_list") << "saved";
      if (c.live) Lock(path);
      if (c.otherUser) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
      }
    } else if (c.kind == File) {
      std::ofstream(path) << "x";
    } else {
      fs::create_directory_symlink(elsewhere, path);
    }
    Age(path, c.age);
  }
  RemoveStaleRunFolders(base_.string(), kPrefix);
  for (const Case& c : cases) {
    if (c.otherUser && ::geteuid() != 0) continue;
    EXPECT_EQ(fs::exists(fs::symlink_status(base_ / c.name)), c.kept) << c.name;
  }
  EXPECT_TRUE(fs::exists(elsewhere / "keep"));
}

// Two replays at once: the second one's start sweeps, and the first one's
// folder, however old, stays while it runs. A run that dies without
// removing its folder lets the lock go with it.
TEST_F(RunFolderTest, ALiveRunsFolderStaysAndAKilledRunsGoes) {
  RunFolder first;
  std::string why;
  ASSERT_TRUE(first.Make(base_.string(), kPrefix, why)) << why;
  EXPECT_EQ(first.path().rfind(base_.string() + "/" + kPrefix, 0), 0u) << first.path();
  Age(first.path(), 3600);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RunFolder killed;
    std::string childWhy;
    if (!killed.Make(base_.string(), kPrefix, childWhy)) ::_exit(1);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<fs::path> killedFolders;
  for (const auto& e : fs::directory_iterator(base_))
    if (e.path() != first.path()) killedFolders.push_back(e.path());
  ASSERT_EQ(killedFolders.size(), 1u);
  Age(killedFolders[0], 3600);

  RunFolder second;
  RemoveStaleRunFolders(base_.string(), kPrefix);
  ASSERT_TRUE(second.Make(base_.string(), kPrefix, why)) << why;
  EXPECT_TRUE(fs::is_directory(first.path()));
  EXPECT_FALSE(fs::exists(killedFolders[0]));

  const std::string firstPath = first.path();
  first.Remove();
  EXPECT_FALSE(fs::exists(firstPath));
  EXPECT_EQ(first.path(), "");
  second.Remove();
  EXPECT_TRUE(fs::is_empty(base_));
}

TEST_F(RunFolderTest, NoFolderWhereNoneCanBeMade) {
  RunFolder folder;
  std::string why;
  EXPECT_FALSE(folder.Make((base_ / "missing").string(), kPrefix, why));
  EXPECT_NE(why.find("missing"), std::string::npos) << why;
  EXPECT_EQ(folder.path(), "");
}

}  // namespace
}  // namespace fc
