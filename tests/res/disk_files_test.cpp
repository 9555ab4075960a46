// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Files a user could have put in the game's way: only regular files are read,
// checked on the opened descriptor, never past the limit of their kind, and
// a FIFO or a link to /dev/zero neither blocks the game nor fills memory.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/disk_file.h"
#include "platform/config_file.h"
#include "platform/shutdown_signals.h"
#include "platform/user_dirs.h"
#include "platform/value_store.h"
#include "res/registry_streams.h"
#include "res/streams.h"
#include "stream_test_env.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using test::StreamTest;
using test::WriteFile;

using DiskFilesTest = StreamTest;

// What a reader would do with the file: it must answer within seconds. A
// reader stuck in open() on a FIFO is set free by opening the other end, so
// that the test can fail instead of hanging.
template <typename F>
auto Answers(const fs::path& fifo, F read) {
  auto result = std::async(std::launch::async, read);
  if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "the reader blocked";
    int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  return result.get();
}

// A file of that many bytes that takes no disk space.
void SparseFile(const fs::path& path, off_t bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, bytes), 0);
  ::close(fd);
}

TEST_F(DiskFilesTest, DataFilesMustBeRegularAndWithinTheLimit) {
  ASSERT_EQ(::mkfifo("pipe.ini", 0600), 0);
  fs::create_symlink("/dev/zero", "zero.ini");
  fs::create_directory("folder.ini");
  SparseFile("huge.ogg", off_t(kDataFileMaxBytes) + 1);
  SparseFile("largest.ogg", off_t(kDataFileMaxBytes));
  WriteFile("plain.ini", "a=1\n");
  WriteFile("empty.ini", "");
  fs::create_symlink("plain.ini", "link.ini");
  struct Case {
    const char* name;
    int size;  // DOB_DataGetSize; -1: the file does not count
  } cases[] = {
      {"pipe.ini", -1},  {"zero.ini", -1}, {"folder.ini", -1},
      {"huge.ogg", -1},  {"plain.ini", 4}, {"link.ini", 4},
      {"empty.ini", 0},  {"largest.ogg", int(kDataFileMaxBytes)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answers("pipe.ini", [&] { return DOB_DataGetSize(c.name); }), c.size);
    int stream = Answers("pipe.ini", [&] { return DOB_StreamOpen(c.name); });
    EXPECT_EQ(stream > 0, c.size >= 0);
    if (stream > 0) DOB_StreamClose(stream);
  }
  // A FIFO that somebody writes to is still no data file.
  int writer = ::open("pipe.ini", O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "b=2\n", 4), 4);
  EXPECT_EQ(DOB_StreamOpen("pipe.ini"), -1);
  ::close(writer);
}

TEST_F(DiskFilesTest, ReadDiskFileSaysWhyAFileDoesNotCount) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  WriteFile("ten", "0123456789");
  struct Case {
    const char* path;
    size_t limit;
    DiskFileStatus status;
    size_t size;
  } cases[] = {
      {"ten", 10, DiskFileStatus::Ok, 10},       {"ten", 9, DiskFileStatus::TooLarge, 0},
      {"pipe", 100, DiskFileStatus::NotRegular, 0}, {"/dev/zero", 100, DiskFileStatus::NotRegular, 0},
      {".", 100, DiskFileStatus::NotRegular, 0},  {"missing", 100, DiskFileStatus::Missing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<char[]> block;
    size_t size = 99;
    EXPECT_EQ(Answers("pipe", [&] { return ReadDiskFile(c.path, c.limit, block, size); }), c.status);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(block != nullptr, c.size > 0);
  }
}

TEST_F(DiskFilesTest, ASavedValueMustBeARegularFile) {
  ASSERT_TRUE(ValueStoreWrite("users_list", "x", 1));
  const fs::path file = StoreDir() / "users_list";
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
  } cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file);
    c.make(file);
    char buffer[kSavedValueMaxBytes];
    size_t size = 7;
    EXPECT_FALSE(Answers(file, [&] { return ValueStoreRead("users_list", buffer, sizeof buffer, size); }));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(Answers(file, [] { return DOB_StreamOpen("users_list"); }), -1);
  }
}

TEST_F(DiskFilesTest, AKilledSaveLeavesNothingForLong) {
  ASSERT_TRUE(ValueStoreWrite("users_list", "old", 3));
  // What a save killed between creating its temporary file and the rename
  // leaves, beside files that only look a little like it.
  const char* left[] = {".users_list.a1B2c3", ".users_list.XXXXXX"};
  const char* kept[] = {".users_list.toolong7", ".users_list", ".other.a1B2c3", "notes.txt"};
  // Two minutes old: a save still going on (another copy of the game) is
  // never that old.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  for (const char* name : left) WriteFile((StoreDir() / name).string(), "half");
  for (const char* name : kept) WriteFile((StoreDir() / name).string(), "keep");
  for (const char* name : left) fs::last_write_time(StoreDir() / name, old);
  for (const char* name : kept) fs::last_write_time(StoreDir() / name, old);
  ASSERT_TRUE(ValueStoreWrite("users_list", "new", 3));
  for (const char* name : left) EXPECT_FALSE(fs::exists(StoreDir() / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(StoreDir() / name)) << name;
  char buffer[8];
  size_t size = 0;
  ASSERT_TRUE(ValueStoreRead("users_list", buffer, sizeof buffer, size));
  EXPECT_EQ(std::string(buffer, size), "new");
}

// The game's own signal set-up: a save over the file size limit fails and
// keeps the old value, where SIGXFSZ would otherwise kill the game mid-save
// and leave the temporary file.
TEST_F(DiskFilesTest, AFileSizeLimitFailsTheSaveWithoutKillingTheGame) {
  ASSERT_TRUE(ValueStoreWrite("users_list", "old list", 8));
  auto saveOverTheLimit = [] {
    InstallShutdownSignals();
    struct rlimit tight;
    tight.rlim_cur = tight.rlim_max = 100;
    setrlimit(RLIMIT_FSIZE, &tight);
    const std::string big(1000, 'n');
    std::_Exit(ValueStoreWrite("users_list", big.data(), big.size()) ? 2 : 0);
  };
  EXPECT_EXIT(saveOverTheLimit(), testing::ExitedWithCode(0), "");
  int files = 0;
  for (const auto& e : fs::directory_iterator(StoreDir())) {
    EXPECT_EQ(e.path().filename(), "users_list") << "temporary file left behind";
    ++files;
  }
  EXPECT_EQ(files, 1);
  char buffer[16];
  size_t size = 0;
  ASSERT_TRUE(ValueStoreRead("users_list", buffer, sizeof buffer, size));
  EXPECT_EQ(std::string(buffer, size), "old list");
}

TEST_F(DiskFilesTest, EmptyOrRelativeXdgFoldersAreIgnored) {
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  const fs::path home = root_ / "home";
  fs::create_directory(home);
  ::setenv("HOME", home.c_str(), 1);
  struct Case {
    const char* value;  // null: unset
    std::string data, config;
  } cases[] = {
      {nullptr, (home / ".local/share").string(), (home / ".config").string()},
      {"", (home / ".local/share").string(), (home / ".config").string()},
      {"relative/dir", (home / ".local/share").string(), (home / ".config").string()},
      {"./x", (home / ".local/share").string(), (home / ".config").string()},
      {"/abs/dir/", "/abs/dir", "/abs/dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      if (c.value) ::setenv(name, c.value, 1);
      else ::unsetenv(name);
    }
    EXPECT_EQ(UserDataHome(), c.data);
    EXPECT_EQ(UserConfigHome(), c.config);
  }
  // The store follows: an empty XDG_DATA_HOME means the folder in home,
  // never "/flitcatch" at the root or a folder in the working directory.
  for (const char* value : {"", "relative"}) {
    ::setenv("XDG_DATA_HOME", value, 1);
    EXPECT_EQ(ValueStoreDirectory(), (home / ".local/share/flitcatch/").string());
  }
  EXPECT_FALSE(fs::exists("relative"));
  EXPECT_TRUE(ValueStoreWrite("users_list", "x", 1));
  EXPECT_TRUE(fs::exists(home / ".local/share/flitcatch/users_list"));
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  if (oldConfig) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

// One rule for every folder the game keeps files in: an XDG_* value counts
// only when absolute; otherwise HOME when absolute, else the passwd entry's
// home; with none of them nothing is kept.
TEST(UserFoldersRule, XdgThenHomeThenPasswd) {
  struct Case {
    const char* xdg;     // null: unset
    const char* home;    // null: unset
    const char* passwd;  // null: no entry
    std::string base;
  } cases[] = {
      {.xdg = "/x/cfg", .home = "/home/ann", .passwd = "/home/pw", .base = "/x/cfg"},
      {.xdg = "/x/cfg//", .home = "/home/ann", .passwd = "/home/pw", .base = "/x/cfg"},
      {.xdg = "cfg", .home = "/home/ann", .passwd = "/home/pw", .base = "/home/ann/.config"},
      {.xdg = "", .home = "/home/ann/", .passwd = "/home/pw", .base = "/home/ann/.config"},
      {.xdg = nullptr, .home = nullptr, .passwd = "/home/pw", .base = "/home/pw/.config"},
      {.xdg = nullptr, .home = "", .passwd = "/home/pw", .base = "/home/pw/.config"},
      {.xdg = nullptr, .home = "ann", .passwd = "/home/pw", .base = "/home/pw/.config"},
      {.xdg = nullptr, .home = "ann", .passwd = "pw", .base = ""},
      {.xdg = nullptr, .home = nullptr, .passwd = nullptr, .base = ""},
      {.xdg = "/x/cfg", .home = nullptr, .passwd = nullptr, .base = "/x/cfg"},
      {.xdg = "/", .home = nullptr, .passwd = nullptr, .base = "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)") + " " +
                 (c.passwd ? c.passwd : "(none)"));
    EXPECT_EQ(XdgBaseFolder(c.xdg, c.home, c.passwd, "/.config"), c.base);
  }
}

// The settings, the saved values and the music recordings all follow it:
// without HOME every one of them finds the passwd entry's home.
TEST(UserFoldersRule, SettingsStoreAndCacheAgreeWithoutHome) {
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  std::string saved[3];
  const char* names[3] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
    ::unsetenv(names[i]);
  }
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_NE(pw, nullptr);
  const std::string home = pw->pw_dir;
  for (const char* value : {static_cast<const char*>(nullptr), "relative"}) {
    if (value) ::setenv("HOME", value, 1);
    else ::unsetenv("HOME");
    EXPECT_EQ(SettingsFilePath(), home + "/.config/flitcatch/settings.ini");
    EXPECT_EQ(UserDataHome(), home + "/.local/share");
    EXPECT_EQ(UserCacheHome(), home + "/.cache");
  }
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  for (int i = 0; i < 3; ++i)
    if (had[i]) ::setenv(names[i], saved[i].c_str(), 1);
}

}  // namespace
}  // namespace fc
