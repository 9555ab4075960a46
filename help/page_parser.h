// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The help page format: a page (".hvl" data block) is plain single-byte text
// with tags "<! ... >" that place a background, pictures and texts on a
// scrollable page, and text blocks "<% ... %>" that belong to the tag before
// them. This unit turns the bytes into the page model the help viewer lays
// out and draws; it loads nothing but the page itself and draws nothing.
//
// Every reader here works on bounded views of the page's own bytes, so a
// cut or hostile page gives skipped entries or a failed page, never a read
// outside the data. Game thread (the data reads); the parsing itself is pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// A value (as written, quotes or braces included) longer than this counts as
// absent.
constexpr size_t kHelpValueMax = 512;
// Text blocks beyond this many are ignored.
constexpr size_t kHelpMaxTextBlocks = 1024;
// Longest page name a link target keeps.
constexpr size_t kHelpTargetMax = 509;
// Characters of one colour component read; the rest are dropped.
constexpr size_t kHelpColourDigitsMax = 15;
// A text source line longer than this ends the drawing of its text.
constexpr size_t kHelpLineMax = 512;
// The default scroll step in pixels.
constexpr uint32_t kHelpDefaultScrollStep = 2;
// The link target that leaves the help.
constexpr std::string_view kHelpExitTarget = "ID_EXIT";

struct HelpLinkTarget {
  std::string page;
  // -1 when the target gives no coordinates.
  int32_t x = -1;
  int32_t y = -1;
};

// "<~{target} visible text~>" inside a text block.
struct HelpTextLink {
  HelpLinkTarget target;
  uint32_t line = 0;           // text line of the "<~"
  uint32_t column = 0;         // byte column of the "<~" in its line
  uint32_t visibleColumn = 0;  // characters drawn before the link on its line
  size_t start = 0;            // offset of "<~" in the block
  size_t end = 0;              // offset just after "~>" in the block
  std::string text;            // the visible text
};

enum class HelpEntryKind { Page, Picture, Text, Unknown };

// The page settings of the first tag.
struct HelpPageSettings {
  uint32_t viewX = 0;   // first XPOS: horizontal view offset
  uint32_t viewY = 0;   // first YPOS: initial scroll, and where fixed pictures sit
  uint32_t scrollStep = kHelpDefaultScrollStep;
  bool hasBackgroundColour = false;
  uint16_t backgroundColour = 0;  // RGB565
  std::string background;         // picture name, empty for none
  bool hasKey = false;
  uint16_t key = 0;               // RGB565
  bool tiled = false;
  bool fixed = false;
  uint32_t backgroundX = 0, backgroundY = 0;
};

struct HelpEntry {
  HelpEntryKind kind = HelpEntryKind::Unknown;
  // A picture without IMAGE or a text without FONT: never drawn.
  bool valid = true;
  bool fixed = false;
  uint32_t x = 0, y = 0;
  std::string name;   // IMAGE or FONT
  std::string name2;  // IMAGE2 or FONT2, empty for none
  bool hasKey = false;
  uint16_t key = 0;   // RGB565, of both pictures or fonts
  uint16_t linkMarkColour = 0;

  // Pictures: one delay in ms per frame (at least one frame).
  std::vector<uint32_t> delays{0};
  std::vector<uint32_t> delays2{0};
  bool hasLink = false;
  HelpLinkTarget link;

  // Texts.
  int32_t charSpacing = 0, charSpacing2 = 0, lineSpacing = 0;
  bool hasText = false;
  size_t textStart = 0, textLength = 0;  // in the page's bytes
  uint32_t lines = 0;                    // 1 + line feeds, 0 without text
  std::vector<HelpTextLink> textLinks;
};

struct HelpPage {
  std::string bytes;  // the whole page; texts are views into it
  HelpPageSettings settings;
  // One per tag after the first, in file order.
  std::vector<HelpEntry> entries;
  size_t tagCount = 0;        // all tags read, the first included
  size_t textBlockCount = 0;  // recorded blocks (at most kHelpMaxTextBlocks)
  size_t pictureCount = 0;    // picture names: IMAGE, IMAGE2 and the background
  size_t fontCount = 0;       // FONT and FONT2
  size_t linkCount = 0;       // picture links and text links

  std::string_view Text(const HelpEntry& e) const {
    return std::string_view(bytes).substr(e.textStart, e.textLength);
  }
};

// ---- value readers, on one tag's attribute text ----------------------------

// The value of the first occurrence of name in the tag text at or after
// `from`; false when the name is missing or its value is empty or longer than
// kHelpValueMax. namePos, when given, gets where the name stands.
bool FindHelpAttribute(std::string_view tag, std::string_view name, std::string_view& value,
                       size_t from = 0, size_t* namePos = nullptr);
// Bare and braced values come back as written; quoted ones without their
// first and last character.
std::string_view HelpValueText(std::string_view value);

// Unsigned decimal: a leading minus is skipped and every other character is
// taken as a digit (the configuration files' rule); wraps at 32 bits.
uint32_t ParseHelpNumber(std::string_view text);
// "{r, g, b}" to RGB565; false without the opening brace. Missing numbers
// are 0, and so is a number of 256 or more.
bool ParseHelpColour(std::string_view value, uint16_t& rgb565);
// "{d1, d2, ...}": one delay per frame. The first character is always
// skipped, so a bare number loses its first digit and gives one frame.
std::vector<uint32_t> ParseHelpDelays(std::string_view value);
// "{"page", x, y}" or "{"page"}".
HelpLinkTarget ParseHelpLinkTarget(std::string_view value);

// ---- pages ----------------------------------------------------------------

// False when the page has no tag, a tag without TYPE, or a first tag that is
// not OBJ_PAGE.
bool ParseHelpPage(std::string bytes, HelpPage& page);
// Reads the named data block (size, then read) and parses it; false also for
// a missing or empty block.
bool LoadHelpPage(const std::string& name, HelpPage& page);

}  // namespace fc
