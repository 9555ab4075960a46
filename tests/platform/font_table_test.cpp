// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's face table (platform/font_files.h): each request finds the
// line the pack tool wrote for it, and only that one; a request the table
// has no line for finds nothing, rather than another weight or a fallback.
#include <gtest/gtest.h>

#include "platform/font_files.h"

namespace fc {
namespace {

FontFaceRequest Request(const char* family, int weight, bool fallback) {
  FontFaceRequest r;
  r.family = family;
  r.cellHeight = 22;
  r.weight = weight;
  r.allowFallback = fallback;
  return r;
}

TEST(FaceTable, EachRequestFindsItsOwnLine) {
  FaceFile narrow{"", "Liberation Sans Narrow", 0, true};
  FaceFile serif{"", "Liberation Serif", 0, true};
  FaceFile sans{"", "DejaVu Sans", 1, true};
  const std::string table = FaceTableLine(Request("Arial Narrow", 800, false), "FONTS\\NARROW.TTF", narrow) + "\n" +
                            FaceTableLine(Request("Times New Roman", 800, false), "FONTS\\SERIF.TTF", serif) + "\n" +
                            FaceTableLine(Request("sans-serif", 700, true), "FONTS\\SANS.TTF", sans) + "\n";
  struct Case {
    FontFaceRequest request;
    bool found;
    const char* path;
    const char* family;
    int index;
  } cases[] = {
      {Request("Arial Narrow", 800, false), true, "FONTS\\NARROW.TTF", "Liberation Sans Narrow", 0},
      {Request("arial narrow", 800, false), true, "FONTS\\NARROW.TTF", "Liberation Sans Narrow", 0},
      {Request("Times New Roman", 800, false), true, "FONTS\\SERIF.TTF", "Liberation Serif", 0},
      {Request("sans-serif", 700, true), true, "FONTS\\SANS.TTF", "DejaVu Sans", 1},
      {Request("Arial Narrow", 400, false), false, "", "", 0},   // another weight
      {Request("sans-serif", 700, false), false, "", "", 0},     // without the fallback it was asked with
      {Request("Comic Sans MS", 400, false), false, "", "", 0},  // not in the table
  };
  for (const Case& c : cases) {
    FaceFile file;
    ASSERT_EQ(FindInFaceTable(table, c.request, file), c.found) << c.request.family << " " << c.request.weight;
    if (!c.found) continue;
    EXPECT_EQ(file.path, c.path);
    EXPECT_EQ(file.family, c.family);
    EXPECT_EQ(file.index, c.index);
    EXPECT_TRUE(file.bold);
  }
}

}  // namespace
}  // namespace fc
