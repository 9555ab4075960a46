// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The error box's text layout: lines cut at blanks to fit the box.
#include <gtest/gtest.h>

#include "platform/x11_message_box.h"

namespace fc {
namespace {

TEST(BoxText, CutAtBlanksAndNewlines) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* text;
    Lines lines;
  } cases[] = {
      {"", {""}},
      {"short", {"short"}},
      {"one two three", {"one two", "three"}},
      {"exactly ten", {"exactly", "ten"}},
      {"fits here!", {"fits here!"}},
      {"averyveryverylongword x", {"averyveryverylongword", "x"}},
      {"a\n\nb", {"a", "", "b"}},
      {"ends\n", {"ends", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapBoxText(c.text, 10), c.lines) << c.text;
}

}  // namespace
}  // namespace fc
