// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "res/ini_reader.h"
#include "res/streams.h"
#include "stream_test_env.h"

namespace fc {
namespace {

using IniReaderTest = test::StreamTest;

TEST_F(IniReaderTest, LooksUpElementsAsTheTablesAreWritten) {
  // The fixture has made a fresh temporary folder the current directory, so the copy is removed
  // with it. The target name has to be lower case, because DOB_StreamOpen lower-cases a name
  // before it looks on disk.
  std::filesystem::copy_file(std::string(FC_TEST_DIR) + "/ini_reader_cases.ini", "fc_cases.ini");
  int h = DOB_StreamOpen("fc_cases.ini");
  ASSERT_GT(h, 0);

  struct Case {
    const char* section;  // null: the whole file
    const char* key;
    int element;
    char separator;
    int result;
    const char* text;  // checked for result 1
  };
  const Case cases[] = {
      {"[Mouse]", "Menu_color0", 1, ',', 1, "FF0000"},
      {"[Mouse]", "Menu_color0", 2, ',', 1, "DOB_EVENT_USER10"},
      {"[Mouse]", "Menu_color0", 3, ',', 1, "DOB_MOUSESTANDART"},
      {"[Mouse]", "Menu_color0", 4, ',', 0, ""},
      // "// Start Game" above it changes nothing.
      {"[Mouse]", "Menu_color1", 1, ',', 1, "00FF00"},
      {"[Mouse]", "Menu_color1", 3, ',', 1, "DOB_MOUSEHAND"},
      // Comments end the list.
      {"[Mouse]", "Trail", 1, ',', 1, "a"},
      {"[Mouse]", "Trail", 2, ',', 0, ""},
      {"[Mouse]", "Tight", 1, ',', 1, "a"},
      {"[Mouse]", "Tight", 2, ',', 0, ""},
      {"[Mouse]", "OnlyComment", 1, ',', 0, ""},
      {"[Mouse]", "Menu_color9", 1, ',', 2, ""},
      // Quotes hide separators and are removed when they enclose the element.
      {"[Mouse]", "Quoted", 1, ',', 1, "a, b"},
      {"[Mouse]", "Quoted", 2, ',', 1, "c"},
      {"[Mouse]", "Mixed", 1, ',', 1, "it's"},
      {"[Mouse]", "Mixed", 2, ',', 1, "z"},
      {"[Mouse]", "Single", 1, ',', 1, "x, y"},
      {"[Mouse]", "Inner", 1, ',', 1, "a = b"},
      // An empty element ends the list too.
      {"[Mouse]", "Empty", 1, ',', 1, "a"},
      {"[Mouse]", "Empty", 2, ',', 0, ""},
      {"[Mouse]", "Empty", 3, ',', 0, ""},
      // With a blank as separator, leading blanks are padding.
      {"[Mouse]", "Spaced", 1, ' ', 1, "x"},
      {"[Mouse]", "Spaced", 2, ' ', 1, "y"},
      {"[Mouse]", "Spaced", 3, ' ', 0, ""},
      {"[Mouse]", "Spaced", 1, ',', 1, "x   y"},
      {"[Mouse]", "Indented", 1, ',', 1, "deep"},
      {"[Mouse]", "Crlf", 2, ',', 1, "v2"},
      {"[Mouse]", "Crlf", 3, ',', 0, ""},
      // Sections.
      {"[Mouse]", "OnlyMouse", 1, ',', 1, "1"},
      {"[SoundEq]", "OnlyMouse", 1, ',', 2, ""},
      {"[Mouse]", "Loose", 1, ',', 2, ""},
      {nullptr, "Loose", 1, ',', 1, "outside any section"},
      {"", "Loose", 1, ',', 1, "outside any section"},
      {nullptr, "Menu_color1", 2, ',', 1, "DOB_EVENT_USER11"},
      {"[Nowhere]", "Menu_color0", 1, ',', 3, ""},
      {"[Mouse]", "Missing", 1, ',', 2, ""},
      {"[Last]", "Anything", 1, ',', 2, ""},
      // Key names must end where the line's name ends.
      {"[SoundEq]", "Sound1", 1, ',', 1, "one"},
      {"[SoundSpace]", "Sound1", 1, ',', 1, "two"},
      {"[SoundNone]", "Sound1", 1, ',', 2, ""},
      {"[SoundNone]", "Sound10", 1, ',', 1, "ten"},
  };
  // All cases share one handle, so a lookup must not depend on where the previous one left the
  // stream. Elements 1, 2 and 3 of Menu_color0, for example, each need the same line to be found
  // again.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.section ? c.section : "(none)") << " " << c.key << " #"
                                    << c.element << " '" << c.separator << "'");
    char out[kIniLineBytes];
    int result = DOB_IniGetElement(h, c.key, c.element, c.separator, out, c.section);
    EXPECT_EQ(result, c.result);
    // The buffer is uninitialised, so its text is compared only when an element was really
    // delivered.
    if (result == 1 && c.result == 1) {
      EXPECT_STREQ(out, c.text);
    }
  }
  DOB_StreamClose(h);
}

TEST_F(IniReaderTest, AClosedStreamFindsNothing) {
  char out[kIniLineBytes];
  // Handle 7 was never opened. With a section given, the search already fails there and gives 3;
  // without one there is no section to miss, so the key is what is reported missing, with 2.
  EXPECT_EQ(DOB_IniGetElement(7, "Key", 1, ',', out, "[Mouse]"), 3);
  EXPECT_EQ(DOB_IniGetElement(7, "Key", 1, ',', out, nullptr), 2);
}

TEST(IniNextElement, StopsAtTheSeparatorOrJustBeforeAComment) {
  struct Case {
    const char* line;
    char separator;
    int result;
    const char* text;
    int position;  // after the call; it starts at 0
  };
  const Case cases[] = {
      {"x,y", ',', 1, "x", 1},      {",y", ',', 0, "", 0},       {"", ',', 0, "", 0},
      {"a ;c", ',', 1, "a", 1},     {"  ;c", ',', 2, "", 2},     {"= 'q' ,z", ',', 1, "q", 6},
      {"\"\"", ',', 1, "", 2},      {"'a\"", ',', 1, "'a\"", 3}, {"  a b  \r", ' ', 1, "a", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    char out[kIniLineBytes];
    int position = 0;
    EXPECT_EQ(DOB_IniNextElement(c.line, position, c.separator, out), c.result);
    if (c.result == 1) {
      EXPECT_STREQ(out, c.text);
    }
    // The position stops on the separator, not behind it. In "= 'q' ,z" the equals sign, blanks
    // and quotes are passed over, the text is q, and the position is 6, the index of the comma.
    EXPECT_EQ(position, c.position);
  }
}

// Each minus flips the sign, so "--5" is 5 and "+-0XaB" is -0xAB. Reading stops at the first
// character that is no hex digit: "7z" gives 7, and "- 1" gives 0 because a blank follows the
// sign. Eight f digits fill all 32 bits and read as -1.
TEST(ParseHex, ReadsSignsPrefixAndDigits) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {"0x1f", 31},          {" -10", -16},        {"G1", 0},           {"FF0000", 0xFF0000},
      {"", 0},               {nullptr, 0},         {"--5", 5},          {"+-0XaB", -0xAB},
      {"\t 7z", 7},          {"0x", 0},            {"ffffffff", -1},    {"- 1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DOB_ParseHex(c.text), c.value) << (c.text ? c.text : "null");
}

TEST_F(IniReaderTest, TheRestOfAnOverLongLineIsNoLineOfItsOwn) {
  // "Long=" and 1018 characters fill the 1023; the line goes on.
  const std::string filler(1018, 'x');
  // The tail of the long line spells "Volume=99" on purpose. If it were taken for a new line, the
  // lookup would find 99 before it reached the real entry with 10.
  test::WriteFile("fc_long.ini",
                  "[Sound]\n"
                  "Long=" + filler + "Volume=99\n"
                  "Edge=" + std::string(1023 - 5, 'e') + "\n"
                  "Volume=10\n");
  int h = DOB_StreamOpen("fc_long.ini");
  ASSERT_GT(h, 0);
  struct Case {
    const char* section;
    const char* key;
    int result;
    std::string text;
  };
  const Case cases[] = {
      {"[Sound]", "Volume", 1, "10"},
      {"[Sound]", "Long", 1, filler},
      // A line of exactly 1023 characters is whole; the next line is read.
      {"[Sound]", "Edge", 1, std::string(1023 - 5, 'e')},
      {nullptr, "Volume", 1, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    char out[kIniLineBytes];
    EXPECT_EQ(DOB_IniGetElement(h, c.key, 1, ',', out, c.section), c.result);
    EXPECT_EQ(std::string(out), c.text);
  }
  DOB_StreamClose(h);
}

}  // namespace
}  // namespace fc
