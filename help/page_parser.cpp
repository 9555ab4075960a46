// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/page_parser.h"

#include <utility>

#include "res/streams.h"

namespace fc {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsBareValue(char c) { return c == ',' || IsBlank(c) || c == '>'; }

struct RawTag {
  std::string text;  // the attribute list, line breaks removed
};

struct RawBlock {
  size_t owner = 0;  // index of the tag it follows
  size_t start = 0;
  size_t length = 0;
};

// Tags and text blocks in one pass over the bytes.
void ScanPage(const std::string& bytes, std::vector<RawTag>& tags, std::vector<RawBlock>& blocks) {
  const size_t n = bytes.size();
  bool inTag = false;
  bool blockOpen = false;
  bool blockRecorded = false;
  RawTag tag;
  size_t i = 0;
  while (i < n) {
    const char c = bytes[i];
    if (inTag) {
      if (c == '>') {
        tags.push_back(std::move(tag));
        tag = RawTag{};
        inTag = false;
      } else if (c != '\r' && c != '\n') {
        // Line breaks vanish without a blank in their place, so attributes on two lines still need
        // a comma or blank between them, or the first value would run into the next name.
        tag.text.push_back(c);
      }
      ++i;
      continue;
    }
    const char next = i + 1 < n ? bytes[i + 1] : '\0';
    if (c == '<' && next == '!') {
      inTag = true;
      i += 2;
    } else if (!blockOpen && c == '<' && next == '%' && !tags.empty()) {
      blockOpen = true;
      // Blocks past the limit are still scanned as blocks, so their
      // contents are not read as tags or further blocks, but not recorded.
      blockRecorded = blocks.size() < kHelpMaxTextBlocks;
      // The block belongs to the last finished tag; the test for tags above keeps this index from
      // wrapping. The length stays 0 until the block is closed.
      if (blockRecorded) blocks.push_back({tags.size() - 1, i + 2, 0});
      i += 2;
    } else if (blockOpen && c == '%' && next == '>') {
      if (blockRecorded) blocks.back().length = i - blocks.back().start;
      blockOpen = false;
      i += 2;
    } else {
      ++i;
    }
  }
  // A tag cut by the end of the file is dropped; a block runs to the end.
  if (blockOpen && blockRecorded) blocks.back().length = n - blocks.back().start;
}

// Signed numbers (the spacings): a minus, then blanks and tabs, then the
// number. Read from the tag text itself, because the bare value would end at
// a blank after the minus.
bool FindSignedNumber(std::string_view tag, std::string_view name, int32_t& out) {
  const size_t pos = tag.find(name);
  if (pos == std::string_view::npos) return false;
  size_t p = pos + name.size();
  while (p < tag.size() && (IsBlank(tag[p]) || tag[p] == '=')) ++p;
  bool negative = false;
  if (p < tag.size() && tag[p] == '-') {
    negative = true;
    ++p;
    while (p < tag.size() && IsBlank(tag[p])) ++p;
  }
  size_t q = p;
  while (q < tag.size() && !EndsBareValue(tag[q])) ++q;
  if (q == p || q - p > kHelpValueMax) return false;
  const uint32_t magnitude = ParseHelpNumber(tag.substr(p, q - p));
  // The negation is done unsigned, where it cannot overflow: "- 3" gives 0 - 3 modulo 2^32, which
  // is -3 as an int32_t.
  out = negative ? int32_t(0u - magnitude) : int32_t(magnitude);
  return true;
}

// ParseHelpNumber skips a minus, so "-5" reads as 5. When the attribute is missing, out keeps its
// value, which is how defaults survive.
bool FindNumber(std::string_view tag, std::string_view name, uint32_t& out, size_t from = 0,
                size_t* namePos = nullptr) {
  std::string_view value;
  if (!FindHelpAttribute(tag, name, value, from, namePos)) return false;
  out = ParseHelpNumber(value);
  return true;
}

bool FindColour(std::string_view tag, std::string_view name, uint16_t& out) {
  std::string_view value;
  return FindHelpAttribute(tag, name, value) && ParseHelpColour(value, out);
}

bool FindName(std::string_view tag, std::string_view name, std::string& out) {
  std::string_view value;
  if (!FindHelpAttribute(tag, name, value)) return false;
  out = std::string(HelpValueText(value));
  return true;
}

void ReadPageTag(std::string_view tag, HelpPageSettings& s) {
  size_t xAt = 0, yAt = 0;
  const bool hasX = FindNumber(tag, "XPOS", s.viewX, 0, &xAt);
  const bool hasY = FindNumber(tag, "YPOS", s.viewY, 0, &yAt);
  if (!hasX) s.viewX = 0;
  if (!hasY) s.viewY = 0;
  if (!FindNumber(tag, "SCROLLSTEP", s.scrollStep)) s.scrollStep = kHelpDefaultScrollStep;
  s.hasBackgroundColour = FindColour(tag, "BGNDCOLOR", s.backgroundColour);
  // Without a background picture its key, place and position are not read.
  if (!FindName(tag, "BACKGROUND", s.background)) return;
  s.hasKey = FindColour(tag, "TRANSPCOLOR", s.key);
  std::string_view place;
  if (FindHelpAttribute(tag, "BGNDPLACE", place)) {
    // The value is compared as written; an unknown word gives a background that is neither fixed
    // nor tiled.
    s.fixed = place == "PLACE_ORIGINAL_FIXED" || place == "PLACE_TILE_FIXED";
    s.tiled = place == "PLACE_TILE" || place == "PLACE_TILE_FIXED";
  }
  // The background's own position: the next XPOS and YPOS after the first.
  if (!hasX || !FindNumber(tag, "XPOS", s.backgroundX, xAt + 4)) s.backgroundX = 0;
  // The 4 is the length of the name, so the search resumes behind the first match: "XPOS=0,
  // YPOS=0, XPOS=10, YPOS=20" puts the view at (0, 0) and the background at (10, 20).
  if (!hasY || !FindNumber(tag, "YPOS", s.backgroundY, yAt + 4)) s.backgroundY = 0;
}

void ReadPictureTag(std::string_view tag, HelpEntry& e, size_t& pictures, size_t& links) {
  e.kind = HelpEntryKind::Picture;
  FindNumber(tag, "XPOS", e.x);
  FindNumber(tag, "YPOS", e.y);
  // An invalid entry stays in the list, and the viewer passes over it.
  if (!FindName(tag, "IMAGE", e.name)) {
    e.valid = false;
    return;
  }
  ++pictures;
  e.hasKey = FindColour(tag, "TRANSPCOLOR", e.key);
  std::string_view value;
  if (FindHelpAttribute(tag, "FRAMEDELAY", value)) e.delays = ParseHelpDelays(value);
  // The link is read after the second picture, so a picture without IMAGE2 does not become a link.
  if (!FindName(tag, "IMAGE2", e.name2)) return;
  ++pictures;
  if (FindHelpAttribute(tag, "FRAMEDELAY2", value)) e.delays2 = ParseHelpDelays(value);
  if (FindHelpAttribute(tag, "LINK", value)) {
    e.hasLink = true;
    e.link = ParseHelpLinkTarget(value);
    ++links;
  }
  FindColour(tag, "LINKMARKCOLOR", e.linkMarkColour);
}

// The text links of one block, and the line count.
void ReadTextLinks(std::string_view text, HelpEntry& e) {
  // The count is the line breaks plus one, so an empty block has 1 line. Layout multiplies it by
  // the line height.
  e.lines = 1;
  uint32_t line = 0;
  size_t lineStart = 0;
  uint32_t drawnBefore = 0;  // characters drawn on this line before `lastEnd`
  size_t lastEnd = 0;        // where plain text resumes on this line
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      ++line;
      ++e.lines;
      lineStart = lastEnd = i + 1;
      drawnBefore = 0;
      ++i;
      continue;
    }
    if (text[i] != '<' || i + 1 >= text.size() || text[i + 1] != '~') {
      ++i;
      continue;
    }
    // The target: the braced value after "<~" (blanks allowed before it).
    size_t p = i + 2;
    while (p < text.size() && IsBlank(text[p])) ++p;
    const size_t lineEnd = std::min(text.find('\n', i), text.size());
    const size_t close = p < lineEnd && text[p] == '{' ? text.find('}', p) : std::string_view::npos;
    const size_t finish = close == std::string_view::npos ? close : text.find("~>", close + 1);
    // A link must sit on one line, with its target within the value limit;
    // anything else is drawn as plain text.
    if (finish == std::string_view::npos || finish > lineEnd || close + 1 - p > kHelpValueMax) {
      // Just the two opening characters are passed over, so a proper link later on the same line
      // is still found.
      i += 2;
      continue;
    }
    HelpTextLink link;
    link.target = ParseHelpLinkTarget(text.substr(p, close + 1 - p));
    size_t v = close + 1;
    while (v < finish && IsBlank(text[v])) ++v;
    link.text = std::string(text.substr(v, finish - v));
    link.line = line;
    // column counts from the line's first byte, visibleColumn counts what is drawn. In See
    // <~{"a.hvl"}here~> now, the link starts at 4 and ends at 21, and both columns are 4. A second
    // link at 26 has column 26 but visibleColumn 4 + 4 + 5 = 13.
    link.column = uint32_t(i - lineStart);
    drawnBefore += uint32_t(i - lastEnd);
    link.visibleColumn = drawnBefore;
    drawnBefore += uint32_t(link.text.size());
    link.start = i;
    link.end = finish + 2;
    lastEnd = link.end;
    e.textLinks.push_back(std::move(link));
    i = finish + 2;
  }
}

void ReadTextTag(std::string_view tag, HelpEntry& e, size_t& fonts) {
  e.kind = HelpEntryKind::Text;
  FindNumber(tag, "XPOS", e.x);
  FindNumber(tag, "YPOS", e.y);
  if (!FindName(tag, "FONT", e.name)) {
    e.valid = false;
    return;
  }
  ++fonts;
  e.hasKey = FindColour(tag, "TRANSPCOLOR", e.key);
  FindColour(tag, "LINKMARKCOLOR", e.linkMarkColour);
  FindSignedNumber(tag, "CHARSPACING", e.charSpacing);
  FindSignedNumber(tag, "LINESPACING", e.lineSpacing);
  if (FindName(tag, "FONT2", e.name2)) {
    ++fonts;
    FindSignedNumber(tag, "CHARSPACING2", e.charSpacing2);
  }
}

}  // namespace

// The name matches as plain text at its first place from the given offset, also inside a longer
// name, so FONT has to come before FONT2 in a tag. Blanks, tabs and equals signs after it are
// skipped: "XPOS = 12, YPOS=5" yields "12" for XPOS. On false value is untouched, though namePos
// may be set.
bool FindHelpAttribute(std::string_view tag, std::string_view name, std::string_view& value, size_t from,
                       size_t* namePos) {
  if (from > tag.size()) return false;
  const size_t pos = tag.find(name, from);
  if (pos == std::string_view::npos) return false;
  if (namePos) *namePos = pos;
  size_t p = pos + name.size();
  while (p < tag.size() && (IsBlank(tag[p]) || tag[p] == '=')) ++p;
  if (p >= tag.size()) return false;
  size_t q = p;
  if (tag[p] == '{') {
    const size_t close = tag.find('}', p);
    // A braced value keeps its braces, which the colour, delay and target parsers expect; without
    // a closing brace it runs to the end of the tag.
    q = close == std::string_view::npos ? tag.size() : close + 1;
  } else {
    // A quoted value ends like a bare one: it cannot hold blanks or commas.
    q = p + (tag[p] == '"' ? 1 : 0);
    while (q < tag.size() && !EndsBareValue(tag[q])) ++q;
  }
  if (q == p || q - p > kHelpValueMax) return false;
  value = tag.substr(p, q - p);
  return true;
}

std::string_view HelpValueText(std::string_view value) {
  if (value.empty() || value[0] != '"') return value;
  if (value.size() < 2) return {};
  return value.substr(1, value.size() - 2);
}

uint32_t ParseHelpNumber(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  uint32_t value = 0;
  // Characters are not checked: each adds its code minus that of the digit 0, and the total wraps
  // modulo 2^32. Callers that need the sign read it themselves.
  for (; i < text.size(); ++i) value = value * 10u + uint32_t(uint8_t(text[i]) - uint8_t('0'));
  return value;
}

bool ParseHelpColour(std::string_view value, uint16_t& rgb565) {
  if (value.empty() || value[0] != '{') return false;
  uint32_t parts[3] = {0, 0, 0};
  size_t i = 1;
  // A colour with fewer than three numbers leaves the rest at 0, so "{255}" is pure red.
  for (uint32_t& part : parts) {
    std::string digits;
    while (i < value.size() && value[i] != ',' && value[i] != '}') {
      if (!IsBlank(value[i]) && digits.size() < kHelpColourDigitsMax) digits.push_back(value[i]);
      ++i;
    }
    // Fifteen characters fit 64 bits, so a long number is never wrapped
    // into the 0..255 range by accident.
    uint64_t v = 0;
    size_t d = digits.size() && digits[0] == '-' ? 1 : 0;
    for (; d < digits.size(); ++d) v = v * 10u + uint64_t(uint8_t(digits[d]) - uint8_t('0'));
    // Values of 256 and more become 0, not 255.
    part = v >= 256 ? 0 : uint32_t(v);
    if (i >= value.size() || value[i] == '}') break;
    ++i;  // the comma
  }
  // The channels shrink to 5, 6 and 5 bits: {255, 128, 0} gives 31 << 11 plus 32 << 5, which is
  // 0xFC00.
  rgb565 = uint16_t(((parts[0] >> 3) << 11) | ((parts[1] >> 2) << 5) | (parts[2] >> 3));
  return true;
}

std::vector<uint32_t> ParseHelpDelays(std::string_view value) {
  std::vector<uint32_t> delays;
  std::string digits;
  for (size_t i = 1; i <= value.size(); ++i) {
    // One step past the end acts as a closing brace, so an unclosed list still stores its last
    // number. "{100, 200}" gives 100 and 200, "{}" a single 0. The viewer takes the size of the
    // list as its frame count.
    const char c = i < value.size() ? value[i] : '}';
    if (c == ',' || c == '}') {
      delays.push_back(ParseHelpNumber(digits));
      digits.clear();
      if (c == '}') break;
    } else if (!IsBlank(c)) {
      digits.push_back(c);
    }
  }
  if (delays.empty()) delays.push_back(0);
  return delays;
}

HelpLinkTarget ParseHelpLinkTarget(std::string_view value) {
  HelpLinkTarget target;
  size_t i = value.empty() || value[0] != '{' ? 0 : 1;
  auto skipBlanks = [&] {
    while (i < value.size() && IsBlank(value[i])) ++i;
  };
  skipBlanks();
  if (i >= value.size() || value[i] != '"') return target;
  const size_t nameStart = ++i;
  while (i < value.size() && value[i] != '"' && value[i] != '}' && i - nameStart < kHelpTargetMax) ++i;
  target.page = std::string(value.substr(nameStart, i - nameStart));
  if (i < value.size() && value[i] == '"') ++i;
  // Then ", x, y"; each number only when it is there.
  int32_t* coordinates[] = {&target.x, &target.y};
  // The numbers are read in order and the first missing one ends the loop, so y cannot come
  // without x: {"a.hvl", 0, 300} gives x 0 and y 300.
  for (int32_t* c : coordinates) {
    skipBlanks();
    if (i >= value.size() || value[i] != ',') break;
    ++i;
    skipBlanks();
    const size_t start = i;
    if (i < value.size() && value[i] == '-') ++i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9' && i - start < 10) ++i;
    // A minus with no digits is not a number; the coordinate keeps its default.
    if (i == start || (i == start + 1 && value[start] == '-')) break;
    const uint32_t magnitude = ParseHelpNumber(value.substr(start, i - start));
    // Coordinates are page pixels; anything beyond the 32-bit range is cut.
    const int64_t v = value[start] == '-' ? -int64_t(magnitude) : int64_t(magnitude);
    *c = int32_t(v > INT32_MAX ? INT32_MAX : v);
  }
  return target;
}

bool ParseHelpPage(std::string bytes, HelpPage& page) {
  page = HelpPage{};
  // The bytes move in before the scan because entries store offsets into page.bytes, not copies of
  // their text.
  page.bytes = std::move(bytes);
  std::vector<RawTag> tags;
  std::vector<RawBlock> blocks;
  ScanPage(page.bytes, tags, blocks);
  if (tags.empty()) return false;
  page.tagCount = tags.size();
  page.textBlockCount = blocks.size();

  // The last block after each tag is its text.
  std::vector<const RawBlock*> textOf(tags.size(), nullptr);
  for (const RawBlock& b : blocks) textOf[b.owner] = &b;

  for (size_t t = 0; t < tags.size(); ++t) {
    const std::string_view tag = tags[t].text;
    std::string_view type;
    // One tag without a TYPE fails the whole page, while an unknown TYPE is kept as an entry the
    // viewer ignores.
    if (!FindHelpAttribute(tag, "TYPE", type)) return false;
    if (t == 0) {
      if (type != "OBJ_PAGE") return false;
      ReadPageTag(tag, page.settings);
      if (!page.settings.background.empty()) ++page.pictureCount;
      continue;
    }
    HelpEntry e;
    if (type == "OBJ_PAGE") {
      // Only its scroll step counts.
      e.kind = HelpEntryKind::Page;
      // The last page tag decides; one without the attribute sets the default again.
      if (!FindNumber(tag, "SCROLLSTEP", page.settings.scrollStep))
        page.settings.scrollStep = kHelpDefaultScrollStep;
    } else if (type == "OBJ_IMAGE" || type == "OBJ_IMAGE_FIXED") {
      e.fixed = type == "OBJ_IMAGE_FIXED";
      ReadPictureTag(tag, e, page.pictureCount, page.linkCount);
    } else if (type == "OBJ_TEXT" || type == "OBJ_TEXT_FIXED") {
      e.fixed = type == "OBJ_TEXT_FIXED";
      ReadTextTag(tag, e, page.fontCount);
      if (e.valid && textOf[t]) {
        e.hasText = true;
        e.textStart = textOf[t]->start;
        e.textLength = textOf[t]->length;
        ReadTextLinks(page.Text(e), e);
        page.linkCount += e.textLinks.size();
      }
    } else {
      e.kind = HelpEntryKind::Unknown;
    }
    page.entries.push_back(std::move(e));
  }
  return true;
}

bool LoadHelpPage(const std::string& name, HelpPage& page) {
  page = HelpPage{};
  const int size = DOB_DataGetSize(name);
  // An empty page counts as a failure, as does a read result other than 1; page stays empty in
  // both cases.
  if (size <= 0) return false;
  std::string bytes(size_t(size), '\0');
  if (DOB_DataRead(name, bytes.data(), size) != 1) return false;
  return ParseHelpPage(std::move(bytes), page);
}

}  // namespace fc
