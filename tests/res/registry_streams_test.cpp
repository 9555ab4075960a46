// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

#include "platform/value_store.h"
#include "res/streams.h"
#include "stream_test_env.h"

namespace fc {
namespace {

using test::ReadAll;
using test::StreamTest;
using test::WriteFile;

using SavedValueTest = StreamTest;

// The step of 7 shares no factor with 256, so 1024 bytes run through every byte value four times,
// zero and line feed included. Code that treats the value as text would be noticed.
std::string Pattern(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
  return s;
}

void Save(const char* name, const std::string& bytes) {
  int h = DOB_StreamCreate(name);
  ASSERT_GT(h, 0);
  EXPECT_EQ(DOB_StreamWrite(h, bytes.data(), static_cast<int>(bytes.size())), 1);
  EXPECT_EQ(DOB_StreamClose(h), 1);
}

// What a reader of the saved list gets: -1 when it does not open at all.
std::string Saved(const char* name) {
  int h = DOB_StreamOpen(name);
  // The marker keeps a list that does not open apart from an empty one, which opens and reads as
  // "".
  if (h < 0) return "<fail>";
  std::string s = test::ReadAll(h);
  DOB_StreamClose(h);
  return s;
}

// The file in the current folder is bait: the name is reserved for the store in any case, for
// opening, sizing, reading and loading alike.
TEST_F(SavedValueTest, NothingSavedYetNeverFallsBackToDisk) {
  WriteFile("users_list", "a file that must be ignored");
  char buf[1024];
  EXPECT_EQ(DOB_StreamOpen("users_list"), -1);
  EXPECT_EQ(DOB_StreamOpen("USERS_LIST"), -1);
  EXPECT_EQ(DOB_DataGetSize("users_list"), -1);
  EXPECT_EQ(DOB_DataRead("users_list", buf, sizeof(buf)), 0);
  EXPECT_EQ(DOB_DataLoad("users_list", nullptr), nullptr);
}

TEST_F(SavedValueTest, ValuesReachTheStoreOnlyWhenClosed) {
  struct Case {
    const char* what;
    const char* createName;
    std::string written;  // in two writes, split in the middle
    std::string stored;
  };
  const std::string full = Pattern(1024, 'a');
  const Case cases[] = {
      {"nothing written stores an empty value", "users_list", "", ""},
      {"a short value", "users_list", "abc", "abc"},
      {"the name ignores case", "Users_List", "xyz", "xyz"},
      {"exactly the limit", "users_list", full, full},
      {"bytes past 1024 are dropped", "users_list", full + "overflow", full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The earlier value gives the check before the close something to find: readers must still see
    // it while the new one is being written.
    Save("users_list", "previous");
    int h = DOB_StreamCreate(c.createName);
    ASSERT_GT(h, 0);
    // For the overflowing case the 1032 bytes split into 516 and 516, so the limit is crossed in
    // the middle of the second write and its last 8 bytes are lost.
    size_t half = c.written.size() / 2;
    DOB_StreamWrite(h, c.written.data(), static_cast<int>(half));
    DOB_StreamWrite(h, c.written.data() + half, static_cast<int>(c.written.size() - half));
    EXPECT_EQ(Saved("users_list"), "previous");
    EXPECT_EQ(DOB_StreamClose(h), 1);
    EXPECT_EQ(Saved("users_list"), c.stored);
    EXPECT_EQ(Saved("USERS_LIST"), c.stored);
    // An empty stored value opens, yet its size is reported as -1. An empty file on disk gives 0
    // instead.
    EXPECT_EQ(DOB_DataGetSize("users_list"), c.stored.empty() ? -1 : int(c.stored.size()));
  }
  // Nothing but the value itself is left in the store's folder.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(StoreDir())) {
    EXPECT_EQ(e.path().filename(), "users_list");
    ++files;
  }
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(std::filesystem::exists("users_list"));  // nothing on disk in the current folder
}

TEST_F(SavedValueTest, TheSavedListReadsBackThroughDataRead) {
  const std::string list = Pattern(1024, 'q');
  Save("users_list", list);
  std::string buf(1024, '\0');
  EXPECT_EQ(DOB_DataRead("users_list", buf.data(), 1024), 1);
  EXPECT_EQ(buf, list);
  EXPECT_EQ(DOB_DataGetSize("users_list"), 1024);
}

TEST_F(SavedValueTest, ShutdownStoresAValueStillBeingWritten) {
  int h = DOB_StreamCreate("users_list");
  DOB_StreamWrite(h, "pending", 7);
  DOB_StreamShutdown();
  EXPECT_EQ(Saved("users_list"), "pending");
}

TEST_F(SavedValueTest, AValueLongerThan1024BytesDoesNotOpen) {
  // Writing to the store directly gets round the cut at 1024 that a stream would make. Such a
  // value is refused whole, not shortened.
  ASSERT_TRUE(ValueStoreWrite("users_list", Pattern(1025, 'z').data(), 1025));
  EXPECT_EQ(Saved("users_list"), "<fail>");
  EXPECT_EQ(DOB_DataGetSize("users_list"), -1);
  ASSERT_TRUE(ValueStoreWrite("users_list", Pattern(1024, 'z').data(), 1024));
  EXPECT_EQ(Saved("users_list"), Pattern(1024, 'z'));
}

TEST_F(SavedValueTest, AFailedWriteLeavesTheOldValue) {
  Save("users_list", "old list");
  // A full disk, simulated by a file size limit: the new value cannot be
  // written past 100 bytes. Checks wait until the limit is lifted again.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process when the size limit is hit. Ignoring it turns the
  // event into an ordinary write error, so it has to be set before the limit is lowered.
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  // Starting from a copy keeps the hard limit as it was; a soft limit can only be raised again up
  // to the hard one.
  struct rlimit tight = old;
  tight.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  int h = DOB_StreamCreate("users_list");
  DOB_StreamWrite(h, Pattern(1024, 'n').data(), 1024);
  int closed = DOB_StreamClose(h);
  bool direct = ValueStoreWrite("users_list", Pattern(500, 'd').data(), 500);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);

  EXPECT_GT(h, 0);
  // The bytes reach the store at the close, so this is the call that reports the failure, not the
  // write.
  EXPECT_EQ(closed, 0) << "a value that was not written is not reported as saved";
  EXPECT_NE(DOB_StreamLastError().find("cannot write"), std::string::npos) << DOB_StreamLastError();
  EXPECT_FALSE(direct);
  EXPECT_EQ(Saved("users_list"), "old list");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(StoreDir())) {
    EXPECT_EQ(e.path().filename(), "users_list") << "temporary file left behind";
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(SavedValueTest, NoStoreFolderMeansNoSavedList) {
  // A file where the data folder should be: the store can be neither opened
  // nor created.
  WriteFile((root_ / "blocked").string(), "in the way");
  ::setenv("XDG_DATA_HOME", (root_ / "blocked").c_str(), 1);
  // An ordinary file that cannot be made still gets a handle, but this name gives -1 at once when
  // there is no store.
  EXPECT_EQ(DOB_StreamCreate("users_list"), -1);
  EXPECT_EQ(DOB_StreamOpen("users_list"), -1);
  EXPECT_EQ(ValueStoreDirectory(), "");
  // A file named like the store folder itself is refused as well.
  ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
  WriteFile((root_ / "flitcatch").string(), "not a folder");
  EXPECT_EQ(DOB_StreamCreate("users_list"), -1);
}

// Names are lower-cased, and slashes, backslashes, percent signs and a leading dot become % and
// two hex digits. In "../x" only the first dot and the slash change, which is enough to make it
// one plain file name. Escaping the percent sign itself keeps "50%" distinct from names that
// already contain an escape.
TEST(ValueStore, FileNamesStayInsideTheStoreFolder) {
  struct Case {
    const char* name;
    const char* file;
  };
  const Case cases[] = {
      {"users_list", "users_list"},  {"Users_List", "users_list"}, {"a.b", "a.b"},
      {"..", "%2E."},                {".hidden", "%2Ehidden"},     {"../x", "%2E.%2Fx"},
      {"a\\b", "a%5Cb"},             {"a/b", "a%2Fb"},             {"50%", "50%25"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueStoreFileName(c.name), c.file) << c.name;
}

}  // namespace
}  // namespace fc
