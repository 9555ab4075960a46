// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The help page format: the three value forms and their limits, numbers,
// colours, delay lists and link targets, the tag and text-block scan, the
// page model with its defaults and counts, and every shipped page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine.h"
#include "help/page_parser.h"

namespace fc {
namespace {

// Checks the help page reader from the bottom up: first the functions that find and convert one
// attribute value, then whole pages turned into a HelpPage model. The value tests call the parsers
// directly on table rows. The model tests pass mark-up to ParseHelpPage, often through the Parse
// helper, and then compare settings, entries and running counts. The first tag of a page fills the
// settings and makes no entry, so entries[0] is the second tag. The last test loads the shipped
// pages by name, with the engine switched on around it.
const char kIndexFirstTag[] =
    "<!TYPE = OBJ_PAGE, XPOS = 0, YPOS = 0, SCROLLSTEP = 10, BACKGROUND = \"data/help/start_backgnd.jpg\", "
    "BGNDPLACE = PLACE_ORIGINAL_FIXED, XPOS = 0, YPOS = 0>\r\n";

// Puts the index page's tag in front, because a page must open with OBJ_PAGE, so body's own tags
// start at entries[0]. That tag's background already counts as one picture. The joined string is a
// temporary that is gone on return, so callers of page.Text rely on the page holding its own
// bytes. A wrong result is reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value.
HelpPage Parse(const std::string& body, bool expectOk = true) {
  HelpPage page;
  EXPECT_EQ(ParseHelpPage(kIndexFirstTag + body, page), expectOk) << body;
  return page;
}

// The limit is 512 characters for a value and covers braces too: 600 blanks between braces make
// 602, so nothing is found. An attribute with nothing after the equals sign also counts as not
// found.
TEST(HelpValues, ValueFormsAndTheirExtent) {
  const std::string long512 = std::string(512, 'a'), long513 = std::string(513, 'a');
  struct Case {
    std::string tag, name;
    bool found;
    std::string value;  // as written
    std::string text;   // quotes dropped
  } cases[] = {
      {"TYPE = OBJ_TEXT, XPOS = 4", "TYPE", true, "OBJ_TEXT", "OBJ_TEXT"},
      {"XPOS=4,YPOS=5", "YPOS", true, "5", "5"},
      {"XPOS \t== 17 ,", "XPOS", true, "17", "17"},
      {"IMAGE = \"a/b.gif\", X", "IMAGE", true, "\"a/b.gif\"", "a/b.gif"},
      // A quoted value ends at a blank like a bare one.
      {"FONT = \"two words\"", "FONT", true, "\"two", "tw"},
      {"LINK = {\"p.hvl\", 1, 2}, Z", "LINK", true, "{\"p.hvl\", 1, 2}", "{\"p.hvl\", 1, 2}"},
      {"LINK = {\"p.hvl\", 1", "LINK", true, "{\"p.hvl\", 1", "{\"p.hvl\", 1"},
      // First occurrence anywhere, also inside another name or a value.
      {"TYPE = OBJ_IMAGE, IMAGE = \"x.gif\"", "IMAGE", false, "", ""},
      {"IMAGE2 = \"b.gif\", IMAGE = \"a.gif\"", "IMAGE", true, "2", "2"},
      {"XPOS = ", "XPOS", false, "", ""},
      {"YPOS = 1", "XPOS", false, "", ""},
      {"V = " + long512, "V", true, long512, long512},
      {"V = " + long513, "V", false, "", ""},
      {"V = {" + std::string(600, ' ') + "}", "V", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::string_view value;
    ASSERT_EQ(FindHelpAttribute(c.tag, c.name, value), c.found);
    // What a failed search leaves in value is not part of the contract tested here.
    if (!c.found) continue;
    EXPECT_EQ(value, c.value);
    // A leading quote makes the text lose its first and its last character, whatever the last one
    // is. The value cut at the blank is a quote and "two", so "tw" remains. Braced values keep the
    // quotes inside them.
    EXPECT_EQ(HelpValueText(value), c.text);
  }
}

TEST(HelpValues, NumbersColoursDelaysAndTargets) {
  EXPECT_EQ(ParseHelpNumber("240"), 240u);
  EXPECT_EQ(ParseHelpNumber("-5"), 5u);  // unsigned: the minus is passed over
  EXPECT_EQ(ParseHelpNumber(""), 0u);

  // Channels are cut to 5, 6 and 5 bits. {8, 4, 8} is the smallest colour that sets one bit in
  // each: 1 << 11, 1 << 5 and 1 give 0x0821. A blue of 7 is lost altogether. The row with many
  // leading zeros shows that a number's length matters too, since its 255 reads as 0.
  struct ColourCase {
    std::string value;
    bool ok;
    uint16_t rgb565;
  } colours[] = {
      {"{255, 0, 255}", true, 0xF81F},
      {"{ 8 , 4 , 8 }", true, 0x0821},
      {"{255,255,255}", true, 0xFFFF},
      {"{256, 0, 255}", true, 0x001F},      // 256 and more count as 0
      {"{255}", true, 0xF800},              // missing numbers are 0
      {"{" + std::string(40, '9') + ", " + std::string(40, '1') + ", 7}", true, 0x0000},
      {"{000000000000000000000000000000000000000255, 0, 0}", true, 0x0000},
      {"255, 0, 0", false, 0},
  };
  for (const ColourCase& c : colours) {
    SCOPED_TRACE(c.value);
    // No row expects 0xABCD, so a parser that reports success without writing the colour is
    // caught.
    uint16_t v = 0xABCD;
    ASSERT_EQ(ParseHelpColour(c.value, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.rgb565);
    }
  }

  // The list has at least one delay even for empty braces, and a missing closing brace does not
  // lose the last number.
  struct DelayCase {
    std::string value;
    std::vector<uint32_t> delays;
  } delays[] = {
      {"{100, 200, 300}", {100, 200, 300}},
      {"{110,90}", {110, 90}},
      {"{250}", {250}},
      {"250", {50}},  // the first character is always skipped: one frame
      {"{}", {0}},
      {"{5, 6", {5, 6}},
  };
  for (const DelayCase& c : delays) EXPECT_EQ(ParseHelpDelays(c.value), c.delays) << c.value;

  // A coordinate of -1 means that none was given, which differs from an explicit 0. An overlong
  // page name is cut to kHelpTargetMax characters and its coordinates are then lost as well.
  struct TargetCase {
    std::string value, page;
    int32_t x, y;
  } targets[] = {
      {"{\"ID_EXIT\"}", "ID_EXIT", -1, -1},
      {"{\"data/help/2.hvl\", 0, 0}", "data/help/2.hvl", 0, 0},
      {"{ \"p.hvl\" , 12 , 300 }", "p.hvl", 12, 300},
      {"{\"p.hvl\", 12}", "p.hvl", 12, -1},
      {"{\"p.hvl\", 7, 8", "p.hvl", 7, 8},  // no closing brace
      {"{\"p.hvl", "p.hvl", -1, -1},
      {"{p.hvl, 1, 2}", "", -1, -1},
      {"{\"" + std::string(600, 'n') + "\", 1, 2}", std::string(kHelpTargetMax, 'n'), -1, -1},
  };
  for (const TargetCase& c : targets) {
    SCOPED_TRACE(c.value);
    HelpLinkTarget t = ParseHelpLinkTarget(c.value);
    EXPECT_EQ(t.page, c.page);
    EXPECT_EQ(t.x, c.x);
    EXPECT_EQ(t.y, c.y);
  }
}

TEST(HelpPageModel, TheIndexPagesFirstTag) {
  HelpPage page = Parse("");
  const HelpPageSettings& s = page.settings;
  EXPECT_EQ(s.viewX, 0u);
  EXPECT_EQ(s.viewY, 0u);
  EXPECT_EQ(s.scrollStep, 10u);
  EXPECT_EQ(s.background, "data/help/start_backgnd.jpg");
  EXPECT_TRUE(s.fixed);
  EXPECT_FALSE(s.tiled);
  EXPECT_FALSE(s.hasBackgroundColour);
  EXPECT_FALSE(s.hasKey);
  EXPECT_EQ(s.backgroundX, 0u);
  EXPECT_EQ(s.backgroundY, 0u);
  // The background counts as a picture although the page has no entries.
  EXPECT_EQ(page.pictureCount, 1u);
}

TEST(HelpPageModel, PageSettingsAndTheirDefaults) {
  // The defaults are what a page without settings gets.
  struct Case {
    std::string tag;
    uint32_t viewX = 0, viewY = 0, step = 2;
    bool tiled = false, fixed = false;
    uint32_t bgX = 0, bgY = 0;
    bool hasColour = false;
    uint16_t colour = 0;
  } cases[] = {
      {.tag = "<!TYPE = OBJ_PAGE>"},
      {.tag = "<!TYPE = OBJ_PAGE, XPOS = 5, YPOS = 6, BACKGROUND = \"b.bmp\", BGNDPLACE = PLACE_TILE,"
              " XPOS = 7, YPOS = 8>",
       .viewX = 5,
       .viewY = 6,
       .tiled = true,
       .bgX = 7,
       .bgY = 8},
      {.tag = "<!TYPE = OBJ_PAGE, BACKGROUND = \"b.bmp\", BGNDPLACE = PLACE_TILE_FIXED, BGNDCOLOR = {0, 0, 255}>",
       .tiled = true,
       .fixed = true,
       .hasColour = true,
       .colour = 0x001F},
      {.tag = "<!TYPE = OBJ_PAGE, BACKGROUND = \"b.bmp\", BGNDPLACE = SIDEWAYS>"},
      // Without BACKGROUND the second XPOS and YPOS and the place are not read.
      {.tag = "<!TYPE = OBJ_PAGE, XPOS = 1, YPOS = 2, BGNDPLACE = PLACE_TILE, XPOS = 3, YPOS = 4, SCROLLSTEP = 9>",
       .viewX = 1,
       .viewY = 2,
       .step = 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    HelpPage page;
    ASSERT_TRUE(ParseHelpPage(c.tag, page));
    const HelpPageSettings& s = page.settings;
    EXPECT_EQ(s.viewX, c.viewX);
    EXPECT_EQ(s.viewY, c.viewY);
    EXPECT_EQ(s.scrollStep, c.step);
    EXPECT_EQ(s.tiled, c.tiled);
    EXPECT_EQ(s.fixed, c.fixed);
    EXPECT_EQ(s.backgroundX, c.bgX);
    EXPECT_EQ(s.backgroundY, c.bgY);
    EXPECT_EQ(s.hasBackgroundColour, c.hasColour);
    if (c.hasColour) {
      EXPECT_EQ(s.backgroundColour, c.colour);
    }
  }
  // A later OBJ_PAGE sets the scroll step again and nothing else.
  HelpPage page = Parse("<!TYPE = OBJ_PAGE, SCROLLSTEP = 4, XPOS = 99>");
  EXPECT_EQ(page.settings.scrollStep, 4u);
  EXPECT_EQ(page.settings.viewX, 0u);
  ASSERT_EQ(page.entries.size(), 1u);
  EXPECT_EQ(page.entries[0].kind, HelpEntryKind::Page);
}

TEST(HelpPageModel, PictureEntries) {
  HelpPage page = Parse(
      "<!IMAGE = \"a.gif\", TYPE = OBJ_IMAGE, XPOS = 10, YPOS = 20, TRANSPCOLOR = {255, 0, 255}, "
      "FRAMEDELAY = {100, 200, 300}>\r\n"
      "<!IMAGE2 = \"b.gif\", IMAGE = \"a.gif\", TYPE = OBJ_IMAGE_FIXED>\r\n"
      "<!IMAGE = \"a.gif\", TYPE = OBJ_IMAGE, LINK = {\"data/help/2.hvl\", 0, 0}>\r\n"
      "<!IMAGE = \"a.gif\", TYPE = OBJ_IMAGE, IMAGE2 = \"b.gif\", FRAMEDELAY = 100, FRAMEDELAY2 = {5, 6}, "
      "LINK = {\"ID_EXIT\"}, LINKMARKCOLOR = {0, 255, 0}>\r\n"
      "<!TYPE = OBJ_IMAGE, XPOS = 3>\r\n");
  ASSERT_EQ(page.entries.size(), 5u);
  const HelpEntry& a = page.entries[0];
  EXPECT_EQ(a.kind, HelpEntryKind::Picture);
  EXPECT_TRUE(a.valid);
  EXPECT_FALSE(a.fixed);
  EXPECT_EQ(a.x, 10u);
  EXPECT_EQ(a.y, 20u);
  EXPECT_EQ(a.name, "a.gif");
  EXPECT_TRUE(a.hasKey);
  EXPECT_EQ(a.key, 0xF81F);
  EXPECT_EQ(a.delays, (std::vector<uint32_t>{100, 200, 300}));
  EXPECT_TRUE(a.name2.empty());
  // IMAGE2 listed first is what IMAGE finds.
  const HelpEntry& b = page.entries[1];
  EXPECT_TRUE(b.fixed);
  // The search for IMAGE stops inside IMAGE2, and the value starts right behind the matched
  // letters, at the 2.
  EXPECT_EQ(b.name, "2");
  EXPECT_EQ(b.name2, "b.gif");
  // LINK without IMAGE2 is not read.
  EXPECT_FALSE(page.entries[2].hasLink);
  const HelpEntry& d = page.entries[3];
  // FRAMEDELAY = 100 has no brace, so its first digit is skipped and "00" gives a single delay of
  // 0.
  EXPECT_EQ(d.delays, (std::vector<uint32_t>{0}));
  EXPECT_EQ(d.delays2, (std::vector<uint32_t>{5, 6}));
  ASSERT_TRUE(d.hasLink);
  EXPECT_EQ(d.link.page, "ID_EXIT");
  EXPECT_EQ(d.link.x, -1);
  EXPECT_EQ(d.link.y, -1);
  EXPECT_EQ(d.linkMarkColour, 0x07E0);
  // A picture without IMAGE stays as an invalid entry.
  EXPECT_FALSE(page.entries[4].valid);
  // The background, then one for a, two for b, one for the third entry and two for d. The invalid
  // entry adds nothing.
  EXPECT_EQ(page.pictureCount, 1u + 1 + 2 + 1 + 2);
  EXPECT_EQ(page.linkCount, 1u);
}

TEST(HelpPageModel, TextEntriesBlocksAndLinks) {
  HelpPage page = Parse(
      "<!TYPE = OBJ_TEXT, XPOS = 16, YPOS = 56, FONT = \"f.gif\", CHARSPACING = -5, LINESPACING = - 2, "
      "FONT2 = \"g.gif\", CHARSPACING2 = -3>\r\n"
      "<%Hello\r\nsee <~{\"data/help/2.hvl\", 0, 40}  page two~> and <~{\"ID_EXIT\"}out~>!\r\n<~broken%>\r\n"
      "<!TYPE = OBJ_TEXT_FIXED, FONT = \"f.gif\">\r\n"
      "<!TYPE = OBJ_TEXT, FONT = \"f.gif\">\r\n<%first%> <%\r\nsecond%>\r\n"
      "<!TYPE = OBJ_TEXT, XPOS = 1>\r\n<%no font%>\r\n"
      "<!TYPE = OBJ_SOUND, FONT = \"f.gif\">\r\n");
  ASSERT_EQ(page.entries.size(), 5u);
  const HelpEntry& t = page.entries[0];
  EXPECT_EQ(t.kind, HelpEntryKind::Text);
  EXPECT_EQ(t.charSpacing, -5);
  // A blank between the minus and the digits does not lose the sign.
  EXPECT_EQ(t.lineSpacing, -2);
  EXPECT_EQ(t.name2, "g.gif");
  EXPECT_EQ(t.charSpacing2, -3);
  ASSERT_TRUE(t.hasText);
  EXPECT_EQ(t.lines, 3u);
  // "<~broken" has neither a target nor an end mark and makes no link.
  ASSERT_EQ(t.textLinks.size(), 2u);
  const HelpTextLink& two = t.textLinks[0];
  EXPECT_EQ(two.target.page, "data/help/2.hvl");
  EXPECT_EQ(two.target.y, 40);
  // The two blanks between the target and the link's text are dropped.
  EXPECT_EQ(two.text, "page two");
  // Lines count from 0, so this is the second one. The two columns agree because no mark-up stands
  // before this link on its line.
  EXPECT_EQ(two.line, 1u);
  EXPECT_EQ(two.column, 4u);
  EXPECT_EQ(two.visibleColumn, 4u);
  const HelpTextLink& out = t.textLinks[1];
  EXPECT_EQ(out.text, "out");
  // "see " + "page two" + " and " are drawn before it.
  EXPECT_EQ(out.visibleColumn, 4u + 8 + 5);
  // end is an offset into the entry's text, just past the closing "~>".
  EXPECT_EQ(page.Text(t).substr(out.end, 1), "!");
  // Without a text block the text shows nothing.
  EXPECT_TRUE(page.entries[1].fixed);
  EXPECT_FALSE(page.entries[1].hasText);
  // Of two blocks after one tag the last one is the text.
  EXPECT_EQ(page.Text(page.entries[2]), "\r\nsecond");
  // The line break that opens the block counts: an empty line, then "second".
  EXPECT_EQ(page.entries[2].lines, 2u);
  EXPECT_FALSE(page.entries[3].valid);
  EXPECT_EQ(page.entries[4].kind, HelpEntryKind::Unknown);
  // Two fonts for the first entry and one each for the next two. Neither the text without FONT nor
  // the unknown type adds one, though it names a font.
  EXPECT_EQ(page.fontCount, 2u + 1 + 1);
  EXPECT_EQ(page.linkCount, 2u);
  // Blocks are counted as scanned: "first", which was replaced, and "no font", whose entry is
  // invalid, are both included.
  EXPECT_EQ(page.textBlockCount, 4u);
}

// A tag cut off by the end of the file is merely dropped, but a complete tag without TYPE fails
// the whole page, even after a good page tag. The tag count includes the page tag, so it is one
// more than the entries.
TEST(HelpPageModel, ScanOfTagsAndBlocks) {
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    size_t tags, blocks;
    std::string lastText;  // text of the last entry, if it has one
  } cases[] = {
      {"text before the first tag is ignored", "<%lost%><!TYPE = OBJ_PAGE>", true, 1, 0, ""},
      {"a tag may span lines", "<!TYPE = OBJ_PAGE>\r\n<!TYPE =\r\n OBJ_TEXT, FONT = \"f.gif\">\r\n<%x%>", true, 2, 1,
       "x"},
      {"a cut tag is dropped", "<!TYPE = OBJ_PAGE><!TYPE = OBJ_TEXT, FONT = \"f", true, 1, 0, ""},
      {"an open block runs to the end", "<!TYPE = OBJ_PAGE><!TYPE = OBJ_TEXT, FONT = \"f.gif\"><%never ends", true, 2, 1,
       "never ends"},
      {"a tag inside a block leaves it open",
       "<!TYPE = OBJ_PAGE><!TYPE = OBJ_TEXT, FONT = \"f.gif\"><%a<!TYPE = OBJ_X>b%>", true, 3, 1, ""},
      {"no tag at all", "just text", false, 0, 0, ""},
      {"a tag without TYPE", "<!TYPE = OBJ_PAGE><!XPOS = 1>", false, 0, 0, ""},
      {"a first tag that is not the page", "<!TYPE = OBJ_TEXT, FONT = \"f.gif\">", false, 0, 0, ""},
      {"an empty file", "", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelpPage page;
    ASSERT_EQ(ParseHelpPage(c.bytes, page), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(page.tagCount, c.tags);
    EXPECT_EQ(page.textBlockCount, c.blocks);
    // This also keeps back() away from pages that have only the page tag and so no entries.
    if (!c.lastText.empty()) {
      EXPECT_EQ(page.Text(page.entries.back()), c.lastText);
    }
  }
  // The block inside which a tag stood still belongs to the tag before it.
  HelpPage page;
  ASSERT_TRUE(ParseHelpPage("<!TYPE = OBJ_PAGE><!TYPE = OBJ_TEXT, FONT = \"f.gif\"><%a<!TYPE = OBJ_X>b%>", page));
  // The inner tag is both kept as text here and scanned as a tag of its own.
  EXPECT_EQ(page.Text(page.entries[0]), "a<!TYPE = OBJ_X>b");
}

// Each block holds its own index, so a block given to the wrong entry would show. Blocks 0 to 1023
// are kept; tags past the limit still make entries, only without text.
TEST(HelpPageModel, AtMost1024TextBlocks) {
  std::string body;
  for (int i = 0; i < 5000; ++i) body += "<!TYPE = OBJ_TEXT, FONT = \"f.gif\"><%" + std::to_string(i) + "%>\r\n";
  HelpPage page = Parse(body);
  EXPECT_EQ(page.textBlockCount, kHelpMaxTextBlocks);
  ASSERT_EQ(page.entries.size(), 5000u);
  EXPECT_EQ(page.Text(page.entries[1023]), "1023");
  EXPECT_FALSE(page.entries[1024].hasText);
}

TEST(HelpPageModel, EveryShippedPageParsesWithoutAnInvalidEntry) {
  SetEngineRunning(true);
  for (const char* p : {"index", "2", "3", "4", "5", "6", "7", "8", "9"}) {
    const std::string name = std::string("data/help/") + p + ".hvl";
    SCOPED_TRACE(name);
    HelpPage page;
    ASSERT_TRUE(LoadHelpPage(name, page));
    EXPECT_EQ(page.settings.scrollStep, 10u);
    EXPECT_EQ(page.settings.background, "data/help/start_backgnd.jpg");
    EXPECT_TRUE(page.settings.fixed);
    for (const HelpEntry& e : page.entries) {
      EXPECT_TRUE(e.valid);
      // Rules out unknown types as well as a second page tag, which would be an entry of kind
      // Page.
      EXPECT_TRUE(e.kind == HelpEntryKind::Picture || e.kind == HelpEntryKind::Text);
      if (e.kind == HelpEntryKind::Text) {
        EXPECT_TRUE(e.hasText);
      }
    }
    EXPECT_EQ(page.linkCount, 3u);
  }
  HelpPage page;
  // The shipped names run from index and 2 up to 9, so 10 is the first one without a file.
  EXPECT_FALSE(LoadHelpPage("data/help/10.hvl", page));
  SetEngineRunning(false);
}

}  // namespace
}  // namespace fc
