// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages link up as the viewer expects: every page ends in a left
// arrow, an exit and a right arrow at page y 400, and the arrows turn the
// pages as a ring. Every picture and font a page names exists.
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "data_fixture.h"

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

TEST_F(DataBlocksTest, HelpPagesFormARingWithTheirLinksAtTheBottom) {
  std::vector<std::string> ring = {"data/help/index.hvl"};
  for (int i = 2; i <= 9; ++i) ring.push_back("data/help/" + std::to_string(i) + ".hvl");
  for (size_t i = 0; i < ring.size(); ++i) {
    SCOPED_TRACE(ring[i]);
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
}

TEST_F(DataBlocksTest, EveryBlockAHelpPageNamesExists) {
  for (const char* p : {"index", "2", "3", "4", "5", "6", "7", "8", "9"}) {
    std::string name = std::string("data/help/") + p + ".hvl";
    std::string page = LoadText(name);
    for (size_t at = page.find("\"data/help/"); at != std::string::npos;
         at = page.find("\"data/help/", at + 1)) {
      size_t end = page.find('"', at + 1);
      ASSERT_NE(end, std::string::npos);
      std::string block = page.substr(at + 1, end - at - 1);
      EXPECT_GT(DOB_DataGetSize(block), 0) << name << " names " << block;
    }
  }
}

}  // namespace
}  // namespace fc
