// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A small fuzz harness for the page reader: the shipped pages cut, with
// bytes flipped and mark-up tokens spliced in at random places, are parsed
// and shown for a few frames. Nothing may read outside the page (the
// sanitizer build checks), crash or hang; a seed that ever breaks it
// becomes a case of the broken-page table.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "help/help_viewer.h"
#include "res/streams.h"
#include "tests/help/help_fixture.h"

namespace fc {
namespace {

std::string Mutated(const std::string& page, std::mt19937& rng) {
  static const char* kTokens[] = {"<!", ">", "<%", "%>", "<~", "~>", "{", "}", "\"", ",", "=", "-", "\r\n",
                                  "TYPE", "IMAGE", "IMAGE2", "FONT", "LINK", "FRAMEDELAY = {", "XPOS = 4294967295"};
  std::string s = page;
  const int edits = 1 + int(rng() % 8);
  for (int i = 0; i < edits && !s.empty(); ++i) {
    const size_t at = rng() % s.size();
    switch (rng() % 4) {
      case 0: s[at] = char(rng() % 256); break;
      case 1: s.insert(at, kTokens[rng() % std::size(kTokens)]); break;
      case 2: s.erase(at, 1 + rng() % 40); break;
      default: s.resize(at); break;
    }
  }
  return s;
}

class PageFuzzTest : public test::HelpTest {};

TEST_F(PageFuzzTest, MutatedShippedPagesParseAndShow) {
  std::vector<std::string> pages;
  for (const char* p : {"index", "2", "3", "4", "5", "6", "7", "8", "9"}) {
    int size = 0;
    uint8_t* data = DOB_DataLoad(std::string("data/help/") + p + ".hvl", &size);
    ASSERT_NE(data, nullptr);
    pages.emplace_back(reinterpret_cast<char*>(data), size_t(size));
    DOB_DataFree(data);
  }
  const ImageHandle target = DOB_ImageCreate(576, 432);
  HelpViewer viewer({.view = DOB_ImageLock(target),
                     .rowPixels = 576,
                     .width = 576,
                     .height = 432,
                     .firstPage = "data/help/index.hvl"});
  std::mt19937 rng(20261218);
  uint32_t now = 0;
  int opened = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string page = Mutated(pages[size_t(round) % pages.size()], rng);
    HelpPage model;
    ParseHelpPage(page, model);
    if (round % 10 != 0) continue;
    Write("fuzz.hvl", page);
    opened += viewer.OpenPage("fuzz.hvl") ? 1 : 0;
    for (int command : {kHelpNone, kHelpDown, kHelpUp, kHelpNone}) viewer.Step(command, now += 35);
  }
  // Most mutations keep a page that still opens.
  EXPECT_GT(opened, 30);
}

}  // namespace
}  // namespace fc
