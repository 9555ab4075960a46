// The help pages link up as the viewer expects: every page ends in a left
// arrow, an exit and a right arrow at page y 400, and the arrows turn the
// pages as a ring. Every picture and font a page names exists.
#include <regex>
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

std::vector<Link> Links(const std::string& page) {
  std::vector<Link> links;
  static const std::regex tag(R"(<!([^>]*LINK[^>]*)>)");
  static const std::regex x(R"(XPOS\s*=\s*(-?\d+))"), y(R"(YPOS\s*=\s*(-?\d+))"),
      target(R"re(LINK\s*=\s*\{\s*"([^"]*)")re");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), tag); it != std::sregex_iterator(); ++it) {
    std::string body = (*it)[1];
    std::smatch mx, my, mt;
    if (std::regex_search(body, mx, x) && std::regex_search(body, my, y) && std::regex_search(body, mt, target))
      links.push_back({std::stoi(mx[1]), std::stoi(my[1]), mt[1]});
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
  static const std::regex quoted(R"re("(data/help/[^"]+)")re");
  for (const char* p : {"index", "2", "3", "4", "5", "6", "7", "8", "9"}) {
    std::string name = std::string("data/help/") + p + ".hvl";
    std::string page = LoadText(name);
    for (auto it = std::sregex_iterator(page.begin(), page.end(), quoted); it != std::sregex_iterator(); ++it)
      EXPECT_GT(DOB_DataGetSize((*it)[1]), 0) << name << " names " << (*it)[1];
  }
}

}  // namespace
}  // namespace fc
