// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages link up as the viewer expects: every page ends in a left
// arrow, an exit and a right arrow at page y 400, and the arrows turn the
// pages as a ring. Every picture and font a page names exists. The examples
// of the letter and number pages are never broken across two lines.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data_fixture.h"
#include "res/language.h"

namespace fc {
namespace {

struct Link {
  int x, y;
  std::string target;
};

std::string LoadText(const std::string& name) {
  int size = 0;
  uint8_t* data = DOB_DataLoad(name, &size);
  if (!data) return "";
  std::string text(reinterpret_cast<char*>(data), static_cast<size_t>(size));
  DOB_DataFree(data);
  return text;
}

// The number after "KEY =" inside a tag, or INT32_MIN when it is missing.
int NumberAfter(const std::string& tag, const std::string& key) {
  size_t at = tag.find(key);
  if (at == std::string::npos) return INT32_MIN;
  at = tag.find('=', at);
  return at == std::string::npos ? INT32_MIN : std::atoi(tag.c_str() + at + 1);
}

std::vector<Link> Links(const std::string& page) {
  std::vector<Link> links;
  for (size_t open = page.find("<!"); open != std::string::npos; open = page.find("<!", open + 2)) {
    size_t close = page.find('>', open);
    if (close == std::string::npos) break;
    std::string tag = page.substr(open, close - open);
    size_t link = tag.find("LINK");
    if (link == std::string::npos) continue;
    size_t q1 = tag.find('"', link), q2 = q1 == std::string::npos ? q1 : tag.find('"', q1 + 1);
    if (q2 == std::string::npos) continue;
    links.push_back({NumberAfter(tag, "XPOS"), NumberAfter(tag, "YPOS"), tag.substr(q1 + 1, q2 - q1 - 1)});
  }
  return links;
}

// In every language: a translated page keeps the English page's links.
TEST_F(DataBlocksTest, HelpPagesFormARingWithTheirLinksAtTheBottom) {
  std::vector<std::string> ring = {"data/help/index.hvl"};
  for (int i = 2; i <= 9; ++i) ring.push_back("data/help/" + std::to_string(i) + ".hvl");
  for (size_t n = 0; n < ring.size() * GameLanguages().size(); ++n) {
    const size_t i = n % ring.size();
    SetGameLanguage(GameLanguages()[n / ring.size()]);
    SCOPED_TRACE(GameLanguage() + " " + ring[i]);
    std::string page = LoadText(ring[i]);
    ASSERT_FALSE(page.empty());
    std::vector<Link> links = Links(page);
    ASSERT_EQ(links.size(), 3u);
    std::string previous = i == 0 ? ring[0] : ring[i - 1];
    std::string next = ring[(i + 1) % ring.size()];
    EXPECT_EQ(links[0].target, previous);
    EXPECT_EQ(links[1].target, "ID_EXIT");
    EXPECT_EQ(links[2].target, next);
    for (const Link& l : links) EXPECT_EQ(l.y, 400);
    if (i == 0) {
      EXPECT_EQ(links[0].x, 240);
      EXPECT_EQ(links[1].x, 280);
      EXPECT_EQ(links[2].x, 330);
    }
    // The exit link has no coordinates.
    EXPECT_NE(page.find("LINK = {\"ID_EXIT\"}"), std::string::npos);
  }
  SetGameLanguage("en");
}

TEST_F(DataBlocksTest, EveryBlockAHelpPageNamesExists) {
  const char* const pages[] = {"index", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (size_t n = 0; n < 9 * GameLanguages().size(); ++n) {
    const std::string& code = GameLanguages()[n / 9];
    const char* p = pages[n % 9];
    SetGameLanguage(code);
    std::string name = std::string("data/help/") + p + ".hvl";
    std::string page = LoadText(name);
    EXPECT_FALSE(page.empty()) << code << " " << name;
    for (size_t at = page.find("\"data/help/"); at != std::string::npos;
         at = page.find("\"data/help/", at + 1)) {
      size_t end = page.find('"', at + 1);
      ASSERT_NE(end, std::string::npos);
      std::string block = page.substr(at + 1, end - at - 1);
      EXPECT_GT(DOB_DataGetSize(block), 0) << code << " " << name << " names " << block;
    }
  }
  SetGameLanguage("en");
}

// Where `example` ("4 17 52") stands in `page` with blanks, no-break spaces
// (0xA0 in the pages' single bytes) or line ends between its words: whether
// each such place keeps it on one line. Words must start and end at a word's
// edge, so "4 17 52" is not found inside "14 17 521".
std::vector<bool> ExamplesOnOneLine(const std::string& page, std::string_view example) {
  auto gap = [](char c) { return c == ' ' || c == '\xA0' || c == '\r' || c == '\n'; };
  auto word_char = [&](size_t at) { return at < page.size() && !gap(page[at]) && std::isalnum(uint8_t(page[at])); };
  std::vector<bool> found;
  for (size_t start = 0; start < page.size(); ++start) {
    if (start > 0 && word_char(start - 1)) continue;
    size_t at = start, i = 0;
    bool one_line = true;
    while (i < example.size() && at < page.size()) {
      if (example[i] == ' ') {
        if (!gap(page[at])) break;
        while (at < page.size() && gap(page[at])) one_line &= page[at++] != '\n';
        ++i;
      } else if (page[at] == example[i]) {
        ++at, ++i;
      } else {
        break;
      }
    }
    if (i == example.size() && !word_char(at)) found.push_back(one_line);
  }
  return found;
}

TEST_F(DataBlocksTest, TheExamplesOfTheLetterAndNumberPagesStayOnOneLine) {
  struct Case {
    const char* page;
    const char* example;
  };
  const Case cases[] = {
      {"data/help/6.hvl", "C D E F"},
      {"data/help/6.hvl", "B E F K"},
      {"data/help/7.hvl", "23 24 25"},
      {"data/help/7.hvl", "4 17 52"},
  };
  for (const std::string& code : GameLanguages()) {
    SetGameLanguage(code);
    for (const Case& c : cases) {
      SCOPED_TRACE(code + " " + c.page + " \"" + c.example + "\"");
      const std::vector<bool> found = ExamplesOnOneLine(LoadText(c.page), c.example);
      ASSERT_EQ(found.size(), 1u);
      EXPECT_TRUE(found[0]) << "broken across two lines";
    }
  }
  SetGameLanguage("en");
}

}  // namespace
}  // namespace fc
