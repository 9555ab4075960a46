// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <istream>
#include <ostream>

#include "res/mem_stream_buf.h"
#include "res/resource_stream.h"

namespace fc {
namespace {

// Valid positions run from 0 to 10, where 10 is just behind the last character and reads as the
// end. From position 3, an offset of 8 would give 11, so the seek returns -1 and the next
// character is still '3'.
TEST(MemStreamBuf, SeekByOffsetMovesTheReadPositionInsideTheBlock) {
  struct Case {
    std::ios_base::seekdir dir;
    long offset;
    long expected;  // new position from the start, or -1
    char next;      // character read afterwards ('\0' at the end)
  };
  // The read position is 3 ("0123456789", 3 characters read) before each case.
  const Case cases[] = {
      {std::ios::beg, 0, 0, '0'},  {std::ios::beg, 10, 10, '\0'}, {std::ios::beg, 11, -1, '3'},
      {std::ios::beg, -1, -1, '3'}, {std::ios::cur, 2, 5, '5'},   {std::ios::cur, -3, 0, '0'},
      {std::ios::cur, -4, -1, '3'}, {std::ios::cur, 8, -1, '3'},  {std::ios::end, 0, 10, '\0'},
      {std::ios::end, -10, 0, '0'}, {std::ios::end, 1, -1, '3'},
  };
  for (const Case& c : cases) {
    char text[] = "0123456789";
    mem_stream_buf buf;
    buf.set_block(text, 10, false);
    char skip[3];
    ASSERT_EQ(buf.sgetn(skip, 3), 3);
    auto pos = buf.pubseekoff(c.offset, c.dir, std::ios::in);
    SCOPED_TRACE(testing::Message() << "dir " << c.dir << " offset " << c.offset);
    EXPECT_EQ(static_cast<long>(pos), c.expected);
    // The value stays an int until it has been compared with eof; sgetc only peeks, so the
    // position is not changed by the check.
    int got = buf.sgetc();
    EXPECT_EQ(got == std::char_traits<char>::eof() ? '\0' : static_cast<char>(got), c.next);
  }
}

// Only seeks by offset and direction work on this buffer. The standard seekg with a single
// position goes through pubseekpos and so fails too; use the form with std::ios::beg instead.
TEST(MemStreamBuf, SeekToAnAbsolutePositionFails) {
  char text[] = "abcdef";
  mem_stream_buf buf;
  buf.set_block(text, 6, false);
  EXPECT_EQ(static_cast<long>(buf.pubseekpos(2, std::ios::in)), -1);
  EXPECT_EQ(buf.sgetc(), 'a');
}

// Four of the six characters fit and are kept. The short count is what makes the ostream set its
// bad bit.
TEST(MemStreamBuf, WritingPastTheEndFailsTheStream) {
  char block[4] = {};
  mem_stream_buf buf;
  buf.set_block(block, sizeof(block), false);
  std::ostream out(&buf);
  out.write("abcdef", 6);
  EXPECT_TRUE(out.bad());
  EXPECT_EQ(std::string(block, 4), "abcd");
  EXPECT_EQ(buf.written(), 4u);
}

TEST(MemStreamBuf, ReadingPastTheEndGivesEndOfData) {
  char text[] = "xy";
  mem_stream_buf buf;
  buf.set_block(text, 2, false);
  std::istream in(&buf);
  char got[4] = {};
  in.read(got, 4);
  EXPECT_EQ(in.gcount(), 2);
  EXPECT_TRUE(in.eof());
}

TEST(MemStreamBuf, ReadOnlyBlockRefusesWrites) {
  static const char kText[] = "fixed";
  mem_stream_buf buf;
  buf.set_read_only_block(kText, 5);
  EXPECT_EQ(buf.sputc('X'), std::char_traits<char>::eof());
  EXPECT_EQ(static_cast<long>(buf.pubseekoff(0, std::ios::beg, std::ios::out)), -1);
  EXPECT_EQ(buf.sgetc(), 'f');
}

TEST(MemStreamBuf, ReplacingAnOwnedBlockFreesIt) {
  // The sanitizer build reports the first block as leaked if it is kept.
  mem_stream_buf buf;
  buf.set_block(new char[8], 8, true);
  char local[] = "ab";
  // The last argument tells whether the buffer takes over the block. It must be false here, since
  // an array on the stack may not be freed.
  buf.set_block(local, 2, false);
  EXPECT_FALSE(buf.owns_block());
  EXPECT_EQ(buf.sgetc(), 'a');
}

TEST(ResourceStream, BitmapMarkerIsTheTextNameAndZero) {
  ires_stream s;
  s.set_bitmap_marker("pic.bmp");
  std::string content(s.buffer().block(), s.buffer().size());
  EXPECT_EQ(content, std::string("---- ==== This is bitmap image indicator. Image name:pic.bmp") + '\0');
  EXPECT_EQ(static_cast<int>(content.size()), BitmapMarkerSize("pic.bmp"));
  // The fixed text has 53 characters and the closing zero is counted as well, which makes 54. With
  // the 7 of "pic.bmp" the marker has 61 bytes.
  EXPECT_EQ(BitmapMarkerSize("pic.bmp"), 7 + 54);
}

TEST(ResourceStream, BitmapExtension) {
  struct Case {
    const char* name;
    bool bitmap;
  };
  // Case is ignored, but something must stand before the dot, so ".bmp" alone is no bitmap name.
  const Case cases[] = {{"a.bmp", true}, {"DATA\\PIC.BMP", true}, {"x.Bmp", true}, {".bmp", false},
                        {"bmp", false},  {"a.bmpx", false},       {"abmp", false}, {"a.gif", false}};
  for (const Case& c : cases) EXPECT_EQ(HasBitmapExtension(c.name), c.bitmap) << c.name;
}

TEST(ResourceStream, BlocksAreReadInPlace) {
  if (DataBlockCount() == 0) GTEST_SKIP() << "no data blocks built in";
  const std::string name = DataBlockName(0);
  DataBlockView block;
  ASSERT_TRUE(FindDataBlock(name, block));
  ires_stream s;
  ASSERT_TRUE(s.open_resource(name));
  // Comparing addresses, not bytes, is what proves that nothing was copied.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(s.buffer().block()), block.data);
  EXPECT_EQ(s.buffer().size(), block.size);
  EXPECT_FALSE(s.buffer().owns_block());
}

}  // namespace
}  // namespace fc
