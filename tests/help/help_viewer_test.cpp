// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer on the shipped pages and on small pages written for each
// rule: links and the arrows, the repeat guard, scrolling and its limits,
// link following and marking, the picture cache, the drawing of pictures,
// animations, backgrounds and text links, and pages that are broken.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "help/help_viewer.h"
#include "res/streams.h"
#include "tests/help/help_fixture.h"

namespace fc {
namespace {

using namespace test;

constexpr uint32_t kViewW = 576, kViewH = 432;
const std::string kPage = "<!TYPE = OBJ_PAGE, SCROLLSTEP = 10, BGNDCOLOR = {0, 0, 255}>\r\n";

class ViewerTest : public test::HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    target_ = DOB_ImageCreate(int(kViewW), int(kViewH));
    WriteSolidBmp("red.bmp", 20, 10, 0xFF0000);
    WriteSolidBmp("blue.bmp", 20, 10, 0x0000FF);
    // Two 20 x 10 frames: green on the left half of frame 0, yellow on the
    // right half of frame 1, magenta around them.
    WriteBmp("anim.bmp", 40, 10, [](int x, int) -> uint32_t {
      if (x < 10) return 0x00FF00;
      if (x >= 30) return 0xFFFF00;
      return 0xFF00FF;
    });
    // Fonts of 95 solid 8 x 10 glyphs: black, and red for the marked link.
    WriteSolidBmp("font.bmp", 95 * 8, 10, 0x000000);
    WriteSolidBmp("font2.bmp", 95 * 8, 10, 0xFF0000);
  }
  void TearDown() override {
    viewer_.reset();
    HelpTest::TearDown();
  }
  HelpViewer& Open(const std::string& page, size_t budget = kHelpCacheBudget) {
    viewer_ = std::make_unique<HelpViewer>(HelpViewerOptions{.view = DOB_ImageLock(target_),
                                                             .rowPixels = kViewW,
                                                             .width = kViewW,
                                                             .height = kViewH,
                                                             .cacheBudget = budget,
                                                             .firstPage = page});
    return *viewer_;
  }
  // One frame: 35 ms on, then the step.
  bool Step(int command) {
    now_ += kFramePeriodMs;
    return viewer_->Step(command, now_);
  }
  uint16_t Px(int x, int y) { return DOB_ImageLock(target_)[y * int(kViewW) + x]; }

  ImageHandle target_ = -1;
  std::unique_ptr<HelpViewer> viewer_;
  uint32_t now_ = 1000;
};

TEST_F(ViewerTest, IndexLinksSortAndTheArrowsTurnPages) {
  HelpViewer& v = Open("data/help/index.hvl");
  ASSERT_FALSE(v.InError());
  ASSERT_EQ(v.Links().size(), 3u);
  const char* targets[] = {"data/help/index.hvl", "ID_EXIT", "data/help/2.hvl"};
  const int64_t xs[] = {240, 280, 330};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(v.Links()[i].target.page, targets[i]);
    EXPECT_EQ(v.Links()[i].x, xs[i]);
    EXPECT_EQ(v.Links()[i].y, 400);
  }
  EXPECT_EQ(v.Links()[1].target.x, -1);
  EXPECT_FALSE(Step(kHelpLeft));
  EXPECT_EQ(v.CurrentPage(), "data/help/index.hvl");
  EXPECT_EQ(v.PreviousPage(), "data/help/index.hvl");
  EXPECT_FALSE(Step(kHelpNone));
  EXPECT_FALSE(Step(kHelpRight));  // skips the exit link
  EXPECT_EQ(v.CurrentPage(), "data/help/2.hvl");
  EXPECT_FALSE(v.InError());
  // Select and back leave.
  EXPECT_TRUE(Step(kHelpSelect));
  EXPECT_TRUE(Step(kHelpBack));
}

TEST_F(ViewerTest, RepeatGuardAcrossFrames) {
  HelpViewer& v = Open("data/help/index.hvl");
  struct Frame {
    int command;
    uint32_t after;  // ms since the last frame
    const char* page;
  } frames[] = {
      {kHelpRight, 35, "data/help/2.hvl"},
      {kHelpRight, 35, "data/help/2.hvl"},  // repeated within 500 ms: dropped
      {kHelpRight, 35, "data/help/2.hvl"},
      {kHelpRight, 430, "data/help/3.hvl"},  // 500 ms after the last one carried out
      {kHelpNone, 35, "data/help/3.hvl"},    // a frame without a command...
      {kHelpRight, 35, "data/help/4.hvl"},   // ...lets the next one through at once
      {kHelpLeft, 35, "data/help/3.hvl"},    // another command is no repeat
      {kHelpRight, 35, "data/help/4.hvl"},
  };
  for (const Frame& f : frames) {
    now_ += f.after;
    v.Step(f.command, now_);
    EXPECT_EQ(v.CurrentPage(), f.page) << "at " << now_;
  }
}

TEST_F(ViewerTest, RingOfShippedPagesFromTheIndexWithRight) {
  HelpViewer& v = Open("data/help/index.hvl");
  std::vector<std::string> seen;
  do {
    ASSERT_FALSE(v.InError()) << v.CurrentPage();
    seen.push_back(v.CurrentPage());
    // Every shipped page lays out with all its entries drawable, and only
    // page 8 is longer than the view.
    for (const HelpEntry& e : v.Page().entries) EXPECT_TRUE(e.valid) << v.CurrentPage();
    EXPECT_EQ(v.PageHeight() > kViewH, v.CurrentPage() == "data/help/8.hvl") << v.CurrentPage();
    EXPECT_EQ(v.Links().size(), 3u);
    EXPECT_EQ(v.PageOwnedPictures(), 0u);
    Step(kHelpNone);
    Step(kHelpRight);
  } while (v.CurrentPage() != "data/help/index.hvl" && seen.size() < 20);
  EXPECT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen.back(), "data/help/9.hvl");
}

TEST_F(ViewerTest, DownOnAShortPageTurnsItAndUpTurnsBack) {
  HelpViewer& v = Open("data/help/index.hvl");
  Step(kHelpDown);
  EXPECT_EQ(v.CurrentPage(), "data/help/2.hvl");
  Step(kHelpUp);
  EXPECT_EQ(v.CurrentPage(), "data/help/index.hvl");
}

TEST_F(ViewerTest, LongShippedPageScrollsToItsEndThenTurns) {
  HelpViewer& v = Open("data/help/8.hvl");
  ASSERT_GT(v.PageHeight(), kViewH);
  const uint32_t bottom = v.PageHeight() - kViewH;
  int downs = 0;
  while (v.Scroll() < bottom && downs < 200) {
    Step(kHelpDown);
    ++downs;
  }
  EXPECT_EQ(downs, int((bottom + 9) / 10));
  Step(kHelpDown);  // at the end a repeat within 500 ms is held back
  EXPECT_EQ(v.CurrentPage(), "data/help/8.hvl");
  Step(kHelpNone);
  Step(kHelpDown);  // and then acts as Right
  EXPECT_EQ(v.CurrentPage(), "data/help/9.hvl");
}

TEST_F(ViewerTest, ThousandPixelPageScrollsInStepsAndStopsAt568) {
  // A 10-pixel picture whose bottom edge is 999: the page is 1000 high.
  Write("long.hvl", std::string(kPage) + "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, YPOS = 989>");
  HelpViewer& v = Open("long.hvl");
  ASSERT_EQ(v.PageHeight(), 1000u);
  EXPECT_EQ(v.Scroll(), 0u);
  for (uint32_t i = 1; i <= 60; ++i) {
    Step(kHelpDown);  // consecutive frames: scrolling is not held back
    ASSERT_EQ(v.Scroll(), std::min(10 * i, 568u)) << i;
  }
  EXPECT_EQ(v.CurrentPage(), "long.hvl");  // no links: Down at the end does nothing
  for (uint32_t i = 1; i <= 56; ++i) Step(kHelpUp);
  EXPECT_EQ(v.Scroll(), 8u);
  Step(kHelpUp);  // the rest
  EXPECT_EQ(v.Scroll(), 0u);
}

TEST_F(ViewerTest, InitialScrollAndTheScrollOfAFollowedLink) {
  const std::string longPage = "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, YPOS = 989>";
  struct Case {
    const char* name;
    std::string pageTag;  // of the page opened first
    std::string target;   // of the link followed from a short page; empty: none
    uint32_t scroll, viewX;
  } cases[] = {
      {"YPOS is the first scroll", "<!TYPE = OBJ_PAGE, XPOS = 4, YPOS = 100>", "", 100, 4},
      {"at most the page's end", "<!TYPE = OBJ_PAGE, YPOS = 900>", "", 568, 0},
      {"a link's y", "", "{\"long.hvl\", 7, 300}", 300, 7},
      {"a link's y up to the end", "", "{\"long.hvl\", 0, 568}", 568, 0},
      {"past the end: one above it", "", "{\"long.hvl\", 0, 900}", 567, 0},
      {"no coordinates: the top", "", "{\"long.hvl\"}", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.target.empty()) {
      Write("first.hvl", c.pageTag + longPage);
    } else {
      Write("long.hvl", "<!TYPE = OBJ_PAGE, YPOS = 50>" + longPage);
      Write("first.hvl", std::string(kPage) + "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, IMAGE2 = \"red.bmp\", LINK = " +
                             c.target + ">");
    }
    HelpViewer& v = Open("first.hvl");
    if (!c.target.empty()) Step(kHelpLeft);
    ASSERT_FALSE(v.InError());
    EXPECT_EQ(v.Scroll(), c.scroll);
    EXPECT_EQ(v.ViewX(), c.viewX);
  }
  // A short page never scrolls, whatever YPOS or the link say.
  Write("short.hvl", "<!TYPE = OBJ_PAGE, YPOS = 50><!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE>");
  EXPECT_EQ(Open("short.hvl").Scroll(), 0u);
}

TEST_F(ViewerTest, MissingTargetLeavesAWhiteViewThatEscapeLeaves) {
  Write("a.hvl", std::string(kPage) +
                     "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, IMAGE2 = \"red.bmp\", LINK = {\"a.hvl\", 0, 0}>"
                     "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, XPOS = 40, IMAGE2 = \"red.bmp\", "
                     "LINK = {\"nowhere.hvl\", 0, 0}>");
  HelpViewer& v = Open("a.hvl");
  Step(kHelpLeft);  // a link to its own page just reopens it
  EXPECT_FALSE(v.InError());
  EXPECT_EQ(Px(5, 5), kRed565);
  Step(kHelpRight);
  ASSERT_TRUE(v.InError());
  EXPECT_EQ(Px(5, 5), kWhite565);
  EXPECT_EQ(Px(575, 431), kWhite565);
  EXPECT_FALSE(Step(kHelpRight));
  EXPECT_FALSE(Step(kHelpDown));
  EXPECT_TRUE(Step(kHelpBack));
  EXPECT_TRUE(Step(kHelpSelect));
}

TEST_F(ViewerTest, ExitLinkLeavesTheHelp) {
  Write("a.hvl", std::string(kPage) +
                     "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, IMAGE2 = \"red.bmp\", LINK = {\"ID_EXIT\"}>");
  Open("a.hvl");
  EXPECT_TRUE(Step(kHelpLeft));
}

TEST_F(ViewerTest, MarkingFollowsTheScrollDirection) {
  struct Check {
    int command;
    uint32_t scroll;
    int marked;  // index in the sorted links
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> links;  // x, y of 20 x 10 pictures on a 1000-pixel page
    std::vector<Check> checks;
  } cases[] = {
      {"a link leaving at the top gives the first visible one, at the bottom the last one",
       {{0, 0}, {0, 20}, {0, 300}, {0, 320}, {0, 600}, {0, 620}, {0, 900}},
       {{kHelpDown, 10, 1},
        {kHelpDown, 30, 2},
        {kHelpDown, 310, 3},
        {kHelpDown, 330, 4},
        {kHelpDown, 568, 4},
        {kHelpUp, 178, 4},
        {kHelpUp, 168, 3},
        {kHelpUp, 0, 3}}},
      {"with none marked: the first visible going down, the last going up",
       {{0, 0}, {0, 300}, {100, 300}, {0, 900}},
       {{kHelpDown, 10, 1},
        {kHelpDown, 310, -1},
        {kHelpDown, 470, 3},
        {kHelpUp, 460, -1},
        {kHelpUp, 310, -1},
        {kHelpUp, 300, 2},
        {kHelpUp, 0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string page = kPage;
    for (auto [x, y] : c.links)
      page += "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, XPOS = " + std::to_string(x) + ", YPOS = " + std::to_string(y) +
              ", IMAGE2 = \"blue.bmp\", LINK = {\"long.hvl\", 0, 0}>";
    page += "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, YPOS = 989>";
    Write("long.hvl", page);
    HelpViewer& v = Open("long.hvl");
    Step(kHelpNone);
    EXPECT_EQ(v.MarkedLink(), 0);
    for (const Check& k : c.checks) {
      for (int i = 0; i < 100 && v.Scroll() != k.scroll; ++i) Step(k.command);
      ASSERT_EQ(v.Scroll(), k.scroll);
      EXPECT_EQ(v.MarkedLink(), k.marked) << "at scroll " << k.scroll;
    }
  }
}

TEST_F(ViewerTest, TheMarkedLinkShowsItsSecondPictureOrFont) {
  const std::string text =
      "<!TYPE = OBJ_TEXT, XPOS = 0, YPOS = 100, FONT = \"font.bmp\", TRANSPCOLOR = {255, 255, 255}, "
      "LINKMARKCOLOR = {0, 255, 0}, CHARSPACING = 0, FONT2 = \"font2.bmp\">"
      "<%ab <~{\"x.hvl\"} cd~>ef\r\nx <~{\"y.hvl\"}gh~>%>";
  const std::string picture =
      "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, XPOS = 200, YPOS = 50, IMAGE2 = \"blue.bmp\", LINK = {\"p.hvl\", 0, 0}>";
  // The picture's link is the top-left one, so it is marked first.
  Write("p.hvl", std::string(kPage) + picture + text);
  HelpViewer& v = Open("p.hvl");
  Step(kHelpNone);
  ASSERT_EQ(v.Links().size(), 3u);
  EXPECT_EQ(v.MarkedLink(), 0);
  EXPECT_EQ(Px(205, 55), kBlue565);
  // Text links lie where their visible text is drawn: "cd" after "ab ".
  const HelpLink& cd = v.Links()[1];
  EXPECT_EQ(cd.x, 3 * 8);
  EXPECT_EQ(cd.y, 100);
  EXPECT_EQ(cd.width, 2 * 8);
  EXPECT_EQ(cd.height, 10);
  EXPECT_EQ(v.Links()[2].x, 2 * 8);
  EXPECT_EQ(v.Links()[2].y, 110);
  // Unmarked text links: the first font, underlined in the mark colour on
  // the row 80 % down the glyph; plain text is not underlined.
  EXPECT_EQ(Px(3 * 8 + 1, 101), kBlack565);
  EXPECT_EQ(Px(3 * 8 + 1, 108), kGreen565);
  EXPECT_EQ(Px(1, 108), kBlack565);
  EXPECT_EQ(Px(5 * 8 + 1, 101), kBlack565);  // "ef" right after the link
  EXPECT_EQ(Px(7 * 8 + 1, 101), kBlue565);   // and nothing after it

  // With the text link on top it is marked: drawn in the second font.
  Write("q.hvl", std::string(kPage) + text +
                     "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, XPOS = 200, YPOS = 150, IMAGE2 = \"blue.bmp\", "
                     "LINK = {\"p.hvl\", 0, 0}>");
  HelpViewer& w = Open("q.hvl");
  Step(kHelpNone);
  EXPECT_EQ(w.MarkedLink(), 0);
  EXPECT_EQ(Px(3 * 8 + 1, 101), kRed565);
  EXPECT_EQ(Px(3 * 8 + 1, 108), kRed565);
  EXPECT_EQ(Px(2 * 8 + 1, 111), kBlack565);  // the other link stays in the first font
  EXPECT_EQ(Px(205, 155), kRed565);          // the unmarked picture shows IMAGE
}

TEST_F(ViewerTest, AnimatedPictureRedrawsOverItsSavedBackground) {
  Write("a.hvl", std::string(kPage) +
                     "<!IMAGE = \"anim.bmp\", TYPE = OBJ_IMAGE, XPOS = 100, YPOS = 100, "
                     "TRANSPCOLOR = {255, 0, 255}, FRAMEDELAY = {100, 200}>");
  HelpViewer& v = Open("a.hvl");
  struct Frame {
    uint32_t at;  // ms
    uint32_t frame;
    uint16_t left, right;  // pixels in the picture's left and right half
  } frames[] = {
      // The first drawing already shows frame 1, for its 200 ms.
      {1000, 1, kBlue565, kYellow565}, {1199, 1, kBlue565, kYellow565}, {1200, 0, kGreen565, kBlue565},
      {1299, 0, kGreen565, kBlue565},  {1300, 1, kBlue565, kYellow565},
  };
  for (const Frame& f : frames) {
    v.Step(kHelpNone, f.at);
    EXPECT_EQ(v.PictureFrame(0), f.frame) << f.at;
    EXPECT_EQ(Px(102, 105), f.left) << f.at;
    EXPECT_EQ(Px(115, 105), f.right) << f.at;
    EXPECT_FALSE(v.RedrawPending());
  }
}

// A fixed picture as wide as the view is a bar: texts and scrolling pictures
// (here a page of solid black lines and an animated picture) show only
// between the bars, so the bar's see-through rows show the page's own blue.
TEST_F(ViewerTest, TextsAndScrollingPicturesStayBetweenTheBars) {
  // 20 rows: the upper 10 see-through, the lower 10 green.
  WriteBmp("bar.bmp", int(kViewW), 20, [](int, int y) -> uint32_t { return y < 10 ? 0xFF00FF : 0x00FF00; });
  WriteBmp("narrow.bmp", int(kViewW) - 2, 20, [](int, int y) -> uint32_t { return y < 10 ? 0xFF00FF : 0x00FF00; });
  std::string lines;
  for (int i = 0; i < 50; ++i) lines += std::string(kViewW / 8, 'x') + (i < 49 ? "\r\n" : "");
  const std::string body = "<!TYPE = OBJ_TEXT, FONT = \"font.bmp\">\r\n<%" + lines +
                           "%>\r\n<!IMAGE = \"anim.bmp\", TYPE = OBJ_IMAGE, XPOS = 100, YPOS = 405, "
                           "FRAMEDELAY = {35, 35}>\r\n";
  auto bar = [](const char* picture, const char* type, int y) {
    return std::string("<!IMAGE = \"") + picture + "\", TYPE = " + type + ", YPOS = " + std::to_string(y) +
           ", TRANSPCOLOR = {255, 0, 255}>\r\n";
  };
  struct Case {
    const char* what;
    std::string bars;
    uint32_t top, bottom;   // the text area after opening
    int inside, outside;    // a row just inside it and one in a bar's see-through rows
  } cases[] = {
      {"a bar at the bottom", bar("bar.bmp", "OBJ_IMAGE_FIXED", 400), 0, 400, 399, 402},
      {"a bar at the top", bar("bar.bmp", "OBJ_IMAGE_FIXED", 0), 20, kViewH, 20, 5},
      {"bars at both edges", bar("bar.bmp", "OBJ_IMAGE_FIXED", 0) + bar("bar.bmp", "OBJ_IMAGE_FIXED", 412), 20, 412,
       411, 415},
      {"a fixed picture narrower than the view", bar("narrow.bmp", "OBJ_IMAGE_FIXED", 400), 0, kViewH, 405, -1},
      {"a scrolling picture as wide as the view", bar("bar.bmp", "OBJ_IMAGE", 400), 0, kViewH, 395, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("bars.hvl", kPage + body + c.bars);
    HelpViewer& v = Open("bars.hvl");
    EXPECT_EQ(v.TextTop(), c.top);
    EXPECT_EQ(v.TextBottom(), c.bottom);
    Step(kHelpDown);
    ASSERT_EQ(v.Scroll(), 10u);
    // The animated picture turns over its saved background for a while.
    for (int i = 0; i < 6; ++i) Step(kHelpNone);
    EXPECT_EQ(Px(300, c.inside), kBlack565);
    if (c.outside >= 0) {
      EXPECT_EQ(Px(300, c.outside), kBlue565);
      EXPECT_EQ(Px(102, c.outside), kBlue565) << "the animated picture";
    }
  }
}

TEST_F(ViewerTest, BackgroundsOnceOrTiledScrollingOrFixed) {
  // A 20 x 20 tile: red above, blue below.
  WriteBmp("tile.bmp", 20, 20, [](int, int y) -> uint32_t { return y < 10 ? 0xFF0000 : 0x0000FF; });
  const std::string tail = "<!IMAGE = \"anim.bmp\", TYPE = OBJ_IMAGE, YPOS = 989>";
  struct Case {
    const char* place;
    // pixels (0, 0), (10, 30) and (300, 425) after scrolling 10 down
    uint16_t top, below, far;
  } cases[] = {
      {"PLACE_TILE", kBlue565, kRed565, kBlue565},
      {"PLACE_TILE_FIXED", kRed565, kBlue565, kRed565},
      {"PLACE_ORIGINAL_FIXED", kRed565, kGreen565, kGreen565},
      {"ORIGINAL", kBlue565, kGreen565, kGreen565},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    Write("b.hvl", std::string("<!TYPE = OBJ_PAGE, SCROLLSTEP = 10, BGNDCOLOR = {0, 255, 0}, BACKGROUND = \"tile.bmp\", "
                               "BGNDPLACE = ") +
                       c.place + ">" + tail);
    HelpViewer& v = Open("b.hvl");
    Step(kHelpDown);
    ASSERT_EQ(v.Scroll(), 10u);
    EXPECT_EQ(Px(0, 0), c.top);
    EXPECT_EQ(Px(10, 30), c.below);
    EXPECT_EQ(Px(300, 425), c.far);
  }
}

TEST_F(ViewerTest, CacheKeepsSharedPicturesAndThePageReleasesItsOwn) {
  const size_t before = ImageStoreLiveCount();
  {
    HelpViewer& v = Open("data/help/index.hvl");
    // Ten different pictures and fonts. Ten picture uses make seven strips
    // (each arrow's IMAGE2 is its IMAGE), five font uses three.
    EXPECT_EQ(v.Cache().Count(), 10u);
    EXPECT_EQ(v.PageOwnedPictures(), 0u);
    EXPECT_EQ(v.Page().pictureCount, 10u);
    EXPECT_EQ(v.PictureStrips(), 7u);
    EXPECT_EQ(v.Page().fontCount, 5u);
    EXPECT_EQ(v.FontStrips(), 3u);
    const size_t live = ImageStoreLiveCount();
    Step(kHelpRight);
    // Page 2 adds only its own new picture (the bar sample).
    EXPECT_EQ(v.Cache().Count(), 11u);
    EXPECT_GE(ImageStoreLiveCount(), live);
  }
  viewer_.reset();
  EXPECT_EQ(ImageStoreLiveCount(), before);

  // One picture cut into a different number of frames is another strip.
  Write("frames.hvl", kPage + "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE><!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, "
                              "FRAMEDELAY = {5, 5}><!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE, XPOS = 30>");
  EXPECT_EQ(Open("frames.hvl").PictureStrips(), 2u);
  EXPECT_EQ(viewer_->Cache().Count(), 1u);

  // Forty different pictures: 32 entries at most, or as many as the budget
  // holds; the rest belong to the page and go with it.
  std::string page = kPage;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "p" + std::to_string(100 + i) + ".bmp";  // all the same length
    WriteSolidBmp(name, 20, 10, 0xFF0000);
    page += "<!IMAGE = \"" + name + "\", TYPE = OBJ_IMAGE>";
  }
  Write("many.hvl", page);
  Write("none.hvl", kPage);
  const size_t cost = size_t(DOB_DataGetSize("p100.bmp"));
  struct Case {
    size_t budget, cached, owned;
  } cases[] = {{kHelpCacheBudget, 32, 8}, {3 * cost, 3, 37}, {3 * cost - 1, 2, 38}, {0, 0, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    HelpViewer& v = Open("many.hvl", c.budget);
    EXPECT_EQ(v.Cache().Count(), c.cached);
    EXPECT_EQ(v.PageOwnedPictures(), c.owned);
    const size_t live = ImageStoreLiveCount();
    ASSERT_TRUE(v.OpenPage("none.hvl"));
    EXPECT_EQ(ImageStoreLiveCount(), live - c.owned);
  }
}

// Pages broken in the ways outside data can be: each opens or fails as
// stated, survives a few frames of every command, and back always leaves.
TEST_F(ViewerTest, BrokenPages) {
  const std::string image = "<!IMAGE = \"red.bmp\", TYPE = OBJ_IMAGE";
  const std::string text = "<!TYPE = OBJ_TEXT, FONT = \"font.bmp\">";
  std::string manyBlocks;
  for (int i = 0; i < 5000; ++i) manyBlocks += text + "<%" + std::to_string(i) + "%>";
  struct Case {
    const char* name;
    std::string page;
    bool opens;
    bool errorAfterArrows;
  } cases[] = {
      {"truncated tag", kPage + image + ", XPOS = 1", true, false},
      {"text block that never ends", kPage + text + "<%hello\r\nthere", true, false},
      {"value of 10,000 characters", kPage + image + ", XPOS = " + std::string(10000, '7') + ">", true, false},
      {"TYPE of 10,000 characters", "<!TYPE = " + std::string(10000, 'O') + ">", false, true},
      {"picture name of 10,000 characters", kPage + "<!IMAGE = \"" + std::string(10000, 'a') + "\", TYPE = OBJ_IMAGE>",
       true, false},
      {"colour with 40-digit numbers",
       kPage + image + ", TRANSPCOLOR = {" + std::string(40, '9') + ", " + std::string(40, '8') + ", 1}>", true, false},
      {"link target without closing brace",
       kPage + image + ", IMAGE2 = \"red.bmp\", LINK = {\"data/help/2.hvl\", 0, 0>", true, false},
      {"5000 text blocks", kPage + manyBlocks, true, false},
      {"frame count that does not divide the width", kPage + image + ", FRAMEDELAY = {10, 10, 10}>", true, false},
      {"more frames than pixels", kPage + image + ", FRAMEDELAY = {" + std::string(60, '0') + "}>", true, false},
      {"link to a page that does not exist",
       kPage + image + ", IMAGE2 = \"red.bmp\", LINK = {\"gone.hvl\", 0, 0}>", true, true},
      {"link to itself", kPage + image + ", IMAGE2 = \"red.bmp\", LINK = {\"bad.hvl\", 0, 0}>", true, false},
      {"text link without end", kPage + text + "<%a <~{\"bad.hvl\" b\r\nc~> <~ {\"x.hvl\"}%>", true, false},
      {"line over 512 characters", kPage + text + "<%" + std::string(600, 'a') + "\r\nb%>", true, false},
      {"missing picture", kPage + "<!IMAGE = \"nothing.bmp\", TYPE = OBJ_IMAGE>", false, true},
      {"missing font", kPage + "<!TYPE = OBJ_TEXT, FONT = \"nothing.bmp\"><%x%>", false, true},
      {"empty file", "", false, true},
      {"no page tag first", image + ">", false, true},
      {"huge positions", kPage + image + ", XPOS = 4294967295, YPOS = 4294967295>" + text + "<%" +
                             "x%><!TYPE = OBJ_TEXT, FONT = \"font.bmp\", CHARSPACING = -9, LINESPACING = -99><%ab\r\ncd%>",
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("bad.hvl", c.page);
    HelpViewer& v = Open("bad.hvl");
    EXPECT_EQ(v.InError(), !c.opens);
    for (int command : {kHelpNone, kHelpDown, kHelpDown, kHelpUp, kHelpRight, kHelpNone, kHelpLeft, kHelpNone})
      EXPECT_FALSE(Step(command));
    EXPECT_EQ(v.InError(), c.errorAfterArrows);
    if (v.InError()) {
      EXPECT_EQ(Px(0, 0), kWhite565);
    }
    EXPECT_TRUE(Step(kHelpBack));
  }
}

}  // namespace
}  // namespace fc
