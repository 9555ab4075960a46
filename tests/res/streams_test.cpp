// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "res/data_blocks.h"
#include "res/streams.h"
#include "stream_test_env.h"

namespace fc {
namespace {

using test::ReadAll;
using test::ReadFile;
using test::StreamTest;
using test::WriteFile;

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, and a plain char may be negative.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Replace(std::string s, char from, char to) {
  for (char& c : s) {
    if (c == from) c = to;
  }
  return s;
}

std::string BlockBytes(const DataBlockView& b) {
  // The size is passed because a block may hold zero bytes, which would end a plain C string
  // early.
  return std::string(reinterpret_cast<const char*>(b.data), b.size);
}

// Copies the loaded bytes into a string and hands the buffer back through DOB_DataFree, so callers
// own nothing. "<null>" stands for a null result, which a file with no content also gives.
std::string Load(const std::string& name, int* size = nullptr) {
  int n = 0;
  uint8_t* data = DOB_DataLoad(name, &n);
  if (size) *size = n;
  if (!data) return "<null>";
  std::string s(reinterpret_cast<char*>(data), n);
  DOB_DataFree(data);
  return s;
}

TEST_F(StreamTest, EveryOperationIsNeutralWhileTheEngineIsNotRunning) {
  SetEngineRunning(false);
  char buf[16] = {};
  // Starts at 7 so that the check after the loop can tell whether DOB_DataLoad set it to 0 even
  // with the engine stopped.
  int size = 7;
  struct Case {
    const char* what;
    std::function<long()> call;
    long neutral;
  };
  // The neutral value differs by call. DOB_DataGetSize gives 0 here, although a missing name gives
  // -1 while the engine runs.
  const Case cases[] = {
      {"StreamOpen", [] { return DOB_StreamOpen("users_list"); }, -1},
      {"StreamCreate", [] { return DOB_StreamCreate("idle.bin"); }, -1},
      {"StreamRead", [&] { return DOB_StreamRead(1, buf, 4); }, 0},
      {"StreamWrite", [&] { return DOB_StreamWrite(1, buf, 4); }, 0},
      {"StreamReadLine", [&] { return DOB_StreamReadLine(1, buf, 16); }, -1},
      {"StreamSeek", [] { return DOB_StreamSeek(1, 0); }, 0},
      {"StreamClose", [] { return DOB_StreamClose(1); }, 0},
      {"DataGetSize", [] { return DOB_DataGetSize("nothing.txt"); }, 0},
      {"DataRead", [&] { return DOB_DataRead("nothing.txt", buf, 4); }, 0},
      {"DataLoad", [&] { return DOB_DataLoad("nothing.txt", &size) ? 1L : 0L; }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.neutral) << c.what;
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(std::filesystem::exists("idle.bin"));
  // Puts the flag back as SetUp left it, so the shutdown in TearDown runs with the engine marked
  // running.
  SetEngineRunning(true);
}

TEST_F(StreamTest, BlockNamesMatchInAnyCaseAndWithBlanks) {
  if (DataBlockCount() == 0) GTEST_SKIP() << "no data blocks built in";
  // Blocks are listed by resource name: upper case, '\' between folders.
  const std::string stored = DataBlockName(0);
  DataBlockView block;
  ASSERT_TRUE(FindDataBlock(stored, block));
  std::string mixed = Lower(stored);
  // Every second character is raised to upper case, so the name matches neither the stored
  // spelling nor its lower-case form.
  for (size_t i = 0; i < mixed.size(); i += 2) mixed[i] = static_cast<char>(std::toupper(mixed[i]));

  std::string withBlank;  // a block whose name has '_', asked for with a blank
  for (size_t i = 0; i < DataBlockCount() && withBlank.empty(); ++i) {
    std::string n = DataBlockName(i);
    if (n.find('_') != std::string::npos) withBlank = Replace(Lower(n), '_', ' ');
  }

  struct Case {
    std::string request;
    bool found;
  };
  // Case and the kind of slash do not matter, but a leading "./" is not stripped. The last two
  // requests therefore match no block.
  std::vector<Case> cases = {
      {stored, true},
      {Lower(stored), true},
      {Replace(Lower(stored), '\\', '/'), true},
      {mixed, true},
      {".\\" + stored, false},
      {"./" + Replace(Lower(stored), '\\', '/'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    if (c.found) {
      EXPECT_EQ(DOB_DataGetSize(c.request), static_cast<int>(block.size));
      EXPECT_EQ(Load(c.request), BlockBytes(block));
      int h = DOB_StreamOpen(c.request);
      ASSERT_GT(h, 0);
      EXPECT_EQ(ReadAll(h), BlockBytes(block));
      DOB_StreamClose(h);
    } else {
      // The current directory is empty in this test, so the disk cannot supply the name either.
      EXPECT_EQ(DOB_DataGetSize(c.request), -1);
      EXPECT_EQ(DOB_StreamOpen(c.request), -1);
    }
  }
  if (!withBlank.empty()) {
    DataBlockView b;
    // Puts the underscores back to find the block directly. Its size is then what the request with
    // blanks has to report.
    ASSERT_TRUE(FindDataBlock(Replace(Replace(withBlank, ' ', '_'), '/', '\\'), b));
    EXPECT_EQ(DOB_DataGetSize(withBlank), static_cast<int>(b.size)) << withBlank;
  }
}

TEST_F(StreamTest, BlockWinsOverAFileOfTheSameName) {
  if (DataBlockCount() == 0) GTEST_SKIP() << "no data blocks built in";
  const std::string name = Lower(DataBlockName(0));
  DataBlockView block;
  ASSERT_TRUE(FindDataBlock(name, block));
  const std::string impostor = "not the block, a file in the way";
  // A backslash is an ordinary character in a Linux file name, so the folders have to be written
  // with slashes for the file to land where the lookup would go.
  WriteFile(Replace(name, '\\', '/'), impostor);
  // Makes sure the file really is in the way; otherwise the block would win only for lack of a
  // rival.
  ASSERT_EQ(ReadFile(Replace(name, '\\', '/')), impostor);
  EXPECT_EQ(DOB_DataGetSize(name), static_cast<int>(block.size));
  EXPECT_EQ(Load(name), BlockBytes(block));
}

TEST_F(StreamTest, FilesInTheCurrentDirectoryStandInForMissingBlocks) {
  WriteFile("fc_notes.txt", "loose notes\n");
  WriteFile("fc_sub/deep.dat", std::string("a\0b", 3));
  WriteFile("fc_empty.txt", "");
  // A bitmap on disk is not delivered as it is. Opening it gives the marker text with the name as
  // it was requested, so the size is 10 + 54 = 64 and not the 13 bytes written here.
  WriteFile("fc_pic.bmp", "BM not really");
  WriteFile(".bmp", "just a dot file");
  WriteFile("Fc_Upper.txt", "only reachable by its lower-case twin");
  std::filesystem::create_directory("fc_folder");
  const std::string marker = std::string("---- ==== This is bitmap image indicator. Image name:");

  struct Case {
    const char* request;
    int size;             // DOB_DataGetSize
    std::string content;  // DOB_StreamOpen, all bytes; "<fail>" when it gives -1
  };
  const Case cases[] = {
      {"fc_notes.txt", 12, "loose notes\n"},
      {"FC_NOTES.TXT", 12, "loose notes\n"},  // lower-cased before the disk is asked
      {"fc_sub\\deep.dat", 3, std::string("a\0b", 3)},
      {"fc_sub/deep.dat", 3, std::string("a\0b", 3)},
      {"fc_empty.txt", 0, ""},
      {"fc_pic.bmp", 10 + 54, marker + "fc_pic.bmp" + '\0'},
      {"FC_PIC.BMP", 10 + 54, marker + "FC_PIC.BMP" + '\0'},
      {".bmp", 15, "just a dot file"},
      {"Fc_Upper.txt", -1, "<fail>"},
      {"fc_missing.txt", -1, "<fail>"},
      {"fc_folder", -1, "<fail>"},
      {"", -1, "<fail>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(DOB_DataGetSize(c.request), c.size);
    int h = DOB_StreamOpen(c.request);
    if (c.content == "<fail>") {
      EXPECT_EQ(h, -1);
      EXPECT_EQ(Load(c.request), "<null>");
      continue;
    }
    ASSERT_GT(h, 0);
    EXPECT_EQ(ReadAll(h), c.content);
    EXPECT_EQ(DOB_StreamClose(h), 1);
    int size = -5;
    std::string loaded = Load(c.request, &size);
    // An empty file opens and has size 0, but loading it gives null. A null from DOB_DataLoad
    // therefore does not prove that the name is missing.
    if (c.size > 0) {
      EXPECT_EQ(loaded, c.content);
      EXPECT_EQ(size, c.size);
    } else {
      EXPECT_EQ(loaded, "<null>");  // nothing to load from an empty file
      EXPECT_EQ(size, 0);
    }
  }
}

TEST_F(StreamTest, DataReadReportsWhetherAnythingWasRead) {
  WriteFile("fc_two.txt", "ab");
  WriteFile("fc_empty.txt", "");
  struct Case {
    const char* name;
    int count;
    int result;
    const char* bytes;
  };
  // The result is a yes or no, not a count: asking for 10 bytes of a 2-byte file still gives 1.
  // Only a request that delivers no byte at all gives 0.
  const Case cases[] = {
      {"fc_two.txt", 2, 1, "ab"},   {"fc_two.txt", 10, 1, "ab"}, {"fc_two.txt", 1, 1, "a"},
      {"fc_two.txt", 0, 0, ""},     {"fc_empty.txt", 4, 0, ""},  {"fc_missing.txt", 4, 0, ""},
  };
  for (const Case& c : cases) {
    // Clearing the buffer for each case supplies the closing zero that EXPECT_STREQ needs, as the
    // read delivers bare bytes.
    char buf[16] = {};
    EXPECT_EQ(DOB_DataRead(c.name, buf, c.count), c.result) << c.name << " " << c.count;
    EXPECT_STREQ(buf, c.bytes);
  }
  EXPECT_EQ(StreamTableCapacity(), 50u);  // every open was closed again: one growth only
}

TEST_F(StreamTest, TableGrowsByFiftyAndReusesTheLatestFreedHandleFirst) {
  WriteFile("fc_h.txt", "h");
  EXPECT_EQ(StreamTableCapacity(), 0u);
  std::vector<int> handles;
  for (int i = 0; i < 50; ++i) handles.push_back(DOB_StreamOpen("fc_h.txt"));
  // Handles count from 1, so 0 is never a valid one and the first 50 opens use up the first growth
  // exactly.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(handles[i], i + 1);
  EXPECT_EQ(StreamTableCapacity(), 50u);

  EXPECT_EQ(DOB_StreamOpen("fc_h.txt"), 51);
  EXPECT_EQ(StreamTableCapacity(), 100u);

  // Freed handles come back last in, first out. After closing 10 and then 30, the next two streams
  // get 30 and 10, and only then does a new number, 52, follow 51.
  EXPECT_EQ(DOB_StreamClose(10), 1);
  EXPECT_EQ(DOB_StreamClose(30), 1);
  EXPECT_EQ(DOB_StreamCreate("fc_out.txt"), 30);
  EXPECT_EQ(DOB_StreamOpen("fc_h.txt"), 10);
  EXPECT_EQ(DOB_StreamOpen("fc_h.txt"), 52);
  EXPECT_EQ(StreamTableCapacity(), 100u);

  // The other streams are still intact.
  char c = 0;
  // Handle 11 was opened before the table grew, so this read shows that its stream survived the
  // move to 100 entries.
  EXPECT_EQ(DOB_StreamRead(11, &c, 1), 1);
  EXPECT_EQ(c, 'h');

  // Shutting down drops the table itself, which is why numbering begins again at 1.
  DOB_StreamShutdown();
  EXPECT_EQ(StreamTableCapacity(), 0u);
  EXPECT_EQ(DOB_StreamOpen("fc_h.txt"), 1);
}

TEST_F(StreamTest, InvalidHandlesDoNothing) {
  WriteFile("fc_h.txt", "hello");
  int closed = DOB_StreamOpen("fc_h.txt");
  ASSERT_EQ(DOB_StreamClose(closed), 1);
  int open = DOB_StreamOpen("fc_h.txt");  // same number again; used after the table below
  ASSERT_EQ(open, closed);
  ASSERT_EQ(DOB_StreamClose(open), 1);

  // The values cover both sides of each limit. The table has 50 entries, so 2 and 50 are inside it
  // but not open, while 51 is just outside; closed was in use once and must be dead again.
  for (int handle : {0, -1, -50, closed, 2, 50, 51, 1000}) {
    SCOPED_TRACE(handle);
    char buf[8] = "xxxxxxx";
    EXPECT_EQ(DOB_StreamRead(handle, buf, 4), 0);
    EXPECT_EQ(DOB_StreamWrite(handle, "data", 4), 0);
    EXPECT_EQ(DOB_StreamReadLine(handle, buf, 8), -1);
    EXPECT_EQ(DOB_StreamSeek(handle, 0), 0);
    EXPECT_EQ(DOB_StreamClose(handle), 0);
    // A refused call must leave the caller's buffer as it was, without even a closing zero.
    EXPECT_STREQ(buf, "xxxxxxx");
  }
  EXPECT_EQ(ReadFile("fc_h.txt"), "hello");
}

TEST_F(StreamTest, ReadLineSplitsAtLineFeeds) {
  struct Case {
    const char* name;
    std::string content;
    int size;
    std::vector<std::string> lines;  // then -1
  };
  // A buffer of 4 holds three characters and the zero, so "abcdefg" comes out as abc, def and g.
  // When a line fits exactly, as "abc" does, its line feed is taken with it and no empty line
  // follows.
  const Case cases[] = {
      {"last line without a line feed", "one\ntwo", 64, {"one", "two"}},
      {"carriage return stays", "one\r\ntwo\r\n", 64, {"one\r", "two\r"}},
      {"empty lines", "\n\nx\n", 64, {"", "", "x"}},
      {"long line is cut at size - 1", "abcdefg\nh", 4, {"abc", "def", "g", "h"}},
      {"line of exactly size - 1", "abc\nd", 4, {"abc", "d"}},
      {"empty file", "", 64, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("fc_lines.txt", c.content);
    int h = DOB_StreamOpen("fc_lines.txt");
    ASSERT_GT(h, 0);
    // Exactly as large as the size passed on, so writing one byte more would be out of bounds. The
    // question marks make a missing closing zero show up in the comparison.
    std::vector<char> buf(c.size, '?');
    for (const std::string& line : c.lines) {
      ASSERT_EQ(DOB_StreamReadLine(h, buf.data(), c.size), 0);
      EXPECT_EQ(std::string(buf.data()), line);
    }
    EXPECT_EQ(DOB_StreamReadLine(h, buf.data(), c.size), -1);
    // Asked twice, because the end has to stay the end until a seek.
    EXPECT_EQ(DOB_StreamReadLine(h, buf.data(), c.size), -1);
    DOB_StreamClose(h);
  }
}

TEST_F(StreamTest, SeekMovesFromTheStartAndClearsTheEnd) {
  WriteFile("fc_seek.txt", "0123456789");
  WriteFile("fc_seek.bmp", "ignored");  // reads as the in-memory marker
  for (const char* name : {"fc_seek.txt", "fc_seek.bmp"}) {
    SCOPED_TRACE(name);
    int h = DOB_StreamOpen(name);
    ASSERT_GT(h, 0);
    const std::string all = ReadAll(h);
    char buf[64];
    EXPECT_EQ(DOB_StreamReadLine(h, buf, sizeof(buf)), -1);
    // Each round begins at the end of the data, so a seek has to clear that state before anything
    // can be read. Offset 9 leaves one character of the text file, but 56 of the marker's 65
    // bytes.
    for (int offset : {0, 4, 0, 9}) {
      EXPECT_EQ(DOB_StreamSeek(h, offset), 1);
      EXPECT_EQ(ReadAll(h), all.substr(offset)) << offset;
    }
    DOB_StreamClose(h);
  }
}

TEST_F(StreamTest, CreateWritesAFileOnClose) {
  WriteFile("fc_out.txt", "old content that is longer");
  int h = DOB_StreamCreate("fc_out.txt");
  ASSERT_GT(h, 0);
  EXPECT_EQ(DOB_StreamWrite(h, "new", 3), 1);
  EXPECT_EQ(DOB_StreamWrite(h, "!", 1), 1);
  char buf[4];
  EXPECT_EQ(DOB_StreamRead(h, buf, 4), 0);  // an output stream has nothing to read
  EXPECT_EQ(DOB_StreamClose(h), 1);
  // Creating empties an existing file, so nothing of the longer old content follows the four new
  // characters. The content is checked after the close, as that is when it is sure to have been
  // written out.
  EXPECT_EQ(ReadFile("fc_out.txt"), "new!");

  // A file that cannot be made still gets a handle; it just swallows writes.
  int lost = DOB_StreamCreate("fc_no_such_folder\\x.txt");
  ASSERT_GT(lost, 0);
  EXPECT_EQ(DOB_StreamWrite(lost, "abc", 3), 1);
  EXPECT_EQ(DOB_StreamSeek(lost, 0), 1);
  EXPECT_EQ(DOB_StreamClose(lost), 1);
  // Creating a stream does not make missing parent folders; the folder for the next part has to be
  // made first.
  EXPECT_FALSE(std::filesystem::exists("fc_no_such_folder"));

  // Backslashes are folders on disk too.
  std::filesystem::create_directory("fc_dir");
  h = DOB_StreamCreate("fc_dir\\y.txt");
  DOB_StreamWrite(h, "y", 1);
  DOB_StreamClose(h);
  EXPECT_EQ(ReadFile("fc_dir/y.txt"), "y");
}

TEST_F(StreamTest, ShutdownWritesOutStreamsStillOpen) {
  int h = DOB_StreamCreate("fc_pending.txt");
  ASSERT_GT(h, 0);
  DOB_StreamWrite(h, "kept", 4);
  DOB_StreamShutdown();
  EXPECT_EQ(ReadFile("fc_pending.txt"), "kept");
  // Shutdown closes the stream as well as writing it out, so its handle is no longer valid.
  EXPECT_EQ(DOB_StreamClose(h), 0);
}

TEST_F(StreamTest, ARefusedSeekFailsAndKeepsThePlace) {
  WriteFile("fc_seek.txt", "0123456789");
  WriteFile("fc_seek.bmp", "ignored");  // reads as the in-memory marker
  struct Case {
    const char* name;
    int offset;
    int result;
  };
  const Case cases[] = {
      {"fc_seek.txt", 3, 1},      {"fc_seek.txt", -1, 0},     {"fc_seek.bmp", 3, 1},
      {"fc_seek.bmp", -1, 0},     {"fc_seek.bmp", 1 << 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " to " << c.offset);
    int h = DOB_StreamOpen(c.name);
    ASSERT_GT(h, 0);
    const std::string all = ReadAll(h);
    // Gives the stream a known place to keep. After a refused seek the rest must begin at offset
    // 2, which for the text file is "23456789".
    ASSERT_EQ(DOB_StreamSeek(h, 2), 1);
    EXPECT_EQ(DOB_StreamSeek(h, c.offset), c.result);
    EXPECT_EQ(ReadAll(h), all.substr(c.result ? size_t(c.offset) : 2u));
    DOB_StreamClose(h);
  }
}

// DOB_StreamReadLine hands out the rest of an over-long line as further lines, but this call
// discards it up to the line feed. With "abcdefgh" and a buffer of 8, the h is dropped and the
// next call gives "xy". The "key=1" behind a thousand k's shows why it matters: a reader of keys
// must not take such a tail for an entry.
TEST_F(StreamTest, ACutLineDropsTheRestOfAnOverLongLine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;  // buffer of 8: at most 7 characters
  };
  const Case cases[] = {
      {"short lines", "ab\ncd\n", {"ab", "cd"}},
      {"exactly seven", "abcdefg\nxy\n", {"abcdefg", "xy"}},
      {"one over", "abcdefgh\nxy\n", {"abcdefg", "xy"}},
      {"far over", std::string(1000, 'k') + "key=1\nxy", {"kkkkkkk", "xy"}},
      {"over at the end", "ab\nabcdefghij", {"ab", "abcdefg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("fc_lines.txt", c.text);
    int h = DOB_StreamOpen("fc_lines.txt");
    ASSERT_GT(h, 0);
    std::vector<std::string> lines;
    char buf[8];
    while (DOB_StreamReadLineCut(h, buf, sizeof buf) == 0) lines.emplace_back(buf);
    EXPECT_EQ(lines, c.lines);
    DOB_StreamClose(h);
  }
}

}  // namespace
}  // namespace fc
