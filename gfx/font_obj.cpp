// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/font_obj.h"

#include <algorithm>
#include <cstring>

namespace fc {

// Negative spacing makes glyph cells overlap: the pen moves by frame width plus spacing, so 17 - 6
// gives 11.
const GameFontEntry kGameFonts[3] = {
    {"data/font1.tga", 95, -6, kKeyWhite},        // 17 x 25 glyphs, advance 11
    {"data/font_little.tga", 95, -4, kKeyWhite},  // 12 x 18 glyphs, advance 8
    {"data/font_bar.tga", 40, -24, kKeyMagenta},  // 45 x 47 glyphs, advance 21
};

// Character and frame number alternate. This strip needs a table because its glyphs do not follow
// character codes: 'A' is frame 14, where the plain rule of code minus 32 would give 33.
const uint8_t kFontBarPairs[40 * 2] = {
    ' ', 0,  '+', 1,  '-', 2,  '0', 3,  '1', 4,  '2', 5,  '3', 6,  '4', 7,  '5', 8,  '6', 9,
    '7', 10, '8', 11, '9', 12, '=', 13, 'A', 14, 'B', 15, 'C', 16, 'D', 17, 'E', 18, 'F', 19,
    'G', 20, 'H', 21, 'I', 22, 'J', 23, 'K', 24, 'L', 25, 'M', 26, 'N', 27, 'O', 28, 'P', 29,
    'Q', 30, 'R', 31, 'S', 32, 'T', 33, 'U', 34, 'V', 35, 'W', 36, 'X', 37, 'Y', 38, 'Z', 39,
};

// Reads pairCount * 2 bytes from pairs. Characters not listed stay kNoGlyph, and a character
// listed twice keeps its later frame.
std::unique_ptr<CharacterTable> MakeCharacterTable(const uint8_t* pairs, uint32_t pairCount) {
  auto table = std::make_unique<CharacterTable>();
  table->fill(kNoGlyph);
  for (uint32_t i = 0; i < pairCount; ++i) (*table)[pairs[i * 2]] = pairs[i * 2 + 1];
  return table;
}

APFontObj::APFontObj(const FontObjOptions& options)
    : APImageObj({.capacity = options.capacity,
                  .frameCount = options.frameCount,
                  .key = options.key,
                  .imageName = options.imageName,
                  .transparent = options.transparent}) {
  InitFont(options.spacing, options.pairs, options.pairCount ? options.pairCount : options.frameCount);
}

APFontObj::APFontObj(const FontImageOptions& options)
    : APImageObj(options.capacity, options.frameCount, options.image) {
  InitFont(options.spacing, nullptr, options.frameCount);
}

void APFontObj::InitFont(int32_t spacing, const uint8_t* pairs, uint32_t pairCount) {
  // At least one slot, since font 0 is stored below even with a capacity of 0.
  const uint32_t slots = std::max<uint32_t>(capacity, 1);
  spacings.reset(new int32_t[slots]());
  tables.reset(new std::unique_ptr<CharacterTable>[slots]);
  SetFontData(0, spacing, pairs, pairCount);
  currentSpacing = spacing;
  worldMode = 0;
  destX = destY = 0;
}

// Null pairs leave the slot's table as it is; for a fresh slot that means none, and GlyphFrame
// then counts from the blank. The index is not checked, so font must be below the slot count made
// by InitFont.
void APFontObj::SetFontData(uint32_t font, int32_t spacing, const uint8_t* pairs, uint32_t pairCount) {
  spacings[font] = spacing;
  if (pairs) tables[font] = MakeCharacterTable(pairs, pairCount);
}

bool APFontObj::AddFontStrip(uint32_t frameCount, int32_t spacing, COLORREF keyColour,
                             const char* imageName, uint8_t transparent_, const uint8_t* pairs,
                             uint32_t pairCount) {
  if (!LoadStrip(frameCount, keyColour, imageName, transparent_)) return false;
  // The strip just added is the last one, so its font number is stripCount - 1. Font numbers
  // therefore follow the order of the calls.
  SetFontData(stripCount - 1, spacing, pairs, pairCount ? pairCount : frameCount);
  return true;
}

bool APFontObj::AddFontStripFromImage(uint32_t frameCount, ImageHandle image_, int32_t spacing,
                                      const uint8_t* pairs, uint32_t pairCount) {
  if (!AddStrip(frameCount, image_)) return false;
  SetFontData(stripCount - 1, spacing, pairs, pairCount ? pairCount : frameCount);
  return true;
}

void APFontObj::SetTextArea(uint16_t* buffer, uint32_t width, uint32_t height, uint32_t pitchBytes) {
  // A pitch of 0 means tightly packed rows of 16-bit pixels.
  SetTarget(buffer, pitchBytes ? pitchBytes : width * 2);
  areaWidth = width;
  areaHeight = height;
}

bool APFontObj::SelectFont(uint32_t font) {
  if (font >= stripCount) return false;
  // The spacing has to change together with the strip, as the drawing calls read currentSpacing
  // and not the per-font array.
  currentSpacing = spacings[font];
  return SelectFrame(font, 0);
}

bool APFontObj::SetTextPos(uint32_t x_, uint32_t y_) {
  if (x_ > areaWidth - 1 || y_ > areaHeight - 1) return false;
  destX = x_;
  destY = y_;
  return true;
}

uint32_t APFontObj::GlyphFrame(uint8_t character) const {
  if (strip < stripCount && tables[strip]) return (*tables[strip])[character];
  return uint32_t(character) - 32;  // wraps past any frame count below the blank
}

// Draws one glyph at the stored position without moving it; DrawString does the advancing.
bool APFontObj::DrawChar(uint8_t character, uint8_t transparent_) {
  if (!SelectFrame(strip, GlyphFrame(character))) return false;
  const uint8_t stripTransparent = transparent;
  transparent = transparent_;
  // Cuts at the right edge: at destX 630 in an area 640 wide, a 17-pixel glyph shows 10 columns.
  // The unsigned subtraction needs destX below areaWidth, which DrawString tests before each
  // glyph.
  if (destX + frameWidth > areaWidth) visibleWidth = areaWidth - destX;
  if (destY + frameHeight > areaHeight) visibleHeight = areaHeight - destY;
  targetAddress = PixelAddress(target, uint64_t(targetPitchPixels) * destY + destX);
  Draw();
  transparent = stripTransparent;
  return true;
}

// Returns the number of glyphs drawn, ending early at the right edge or at the first character
// DrawChar refuses. The stored position is put back afterwards, so a second call starts at the
// same place.
uint32_t APFontObj::DrawString(const char* text, uint8_t transparent_) {
  if (!text) return 0;
  const uint32_t penX = destX;
  uint32_t count = 0;
  for (const char* p = text; *p && destX < areaWidth; ++p) {
    if (!DrawChar(uint8_t(*p), transparent_)) break;
    // A negative spacing works through unsigned wraparound: 17 plus the converted -6 comes out as
    // 11.
    destX += frameWidth + uint32_t(currentSpacing);
    ++count;
  }
  destX = penX;
  return count;
}

// Returns the index in text of the last character handled, not a count: five glyphs drawn from the
// start give 4. A character without a frame ends the text and its index is returned. 0 also comes
// back when nothing is drawn. The stored text position is neither used nor moved.
int32_t APFontObj::DrawTextAt(const char* text, uint8_t transparent_, int32_t x_, int32_t y_,
                              uint8_t underline, uint16_t colour) {
  if (x_ >= int64_t(areaWidth) || y_ >= int64_t(areaHeight) || !text || !*text) return 0;
  if (strip >= stripCount) return 0;
  const int64_t fw = frameWidth, fh = frameHeight;
  const int64_t advance = fw + currentSpacing;
  // The divisions below need a positive advance.
  if (fw <= 0 || fh <= 0 || advance <= 0) return 0;
  const int64_t length = int64_t(std::strlen(text));

  // Horizontal: which glyph comes first, how much of it is cut on the left,
  // and how many glyphs reach into the area.
  int64_t total = advance * length;
  // Example with advance 11, width 17, five characters and x -15: total becomes 40, first is 1,
  // firstSkip 4 and firstVisible 13. Rounding 40 / 11 up gives 4 glyphs, indexes 1 to 4.
  int64_t first = 0, firstSkip = 0, firstVisible = fw, penX = x_;
  if (x_ < 0) {
    total += x_;
    if (total < 0) return 0;
    first = -int64_t(x_) / advance;
    firstSkip = -int64_t(x_) % advance;
    firstVisible = std::max<int64_t>(fw - firstSkip, 0);
    penX = 0;
  }
  if (penX + total > int64_t(areaWidth)) total = int64_t(areaWidth) - penX;
  // Rounded up so that a glyph only partly inside the area still counts.
  const int64_t count = total / advance + (total % advance ? 1 : 0);
  if (count <= 0) return 0;

  // Vertical: rows cut at the top and at the bottom.
  int64_t visibleH = fh, cutTop = 0, penY = y_;
  if (y_ < 0) {
    if (-int64_t(y_) >= fh) return 0;
    cutTop = -int64_t(y_);
    visibleH = fh + y_;
    penY = 0;
  }
  if (penY + visibleH > int64_t(areaHeight)) visibleH = int64_t(areaHeight) - penY;

  // The caller's transparency holds for this text only; the strip's own value returns after the
  // last glyph.
  const uint8_t stripTransparent = transparent;
  transparent = transparent_;
  skipX = uint32_t(firstSkip);
  visibleWidth = uint32_t(firstVisible);
  skipY = uint32_t(cutTop);
  visibleHeight = uint32_t(visibleH);
  const uint32_t frames = strips[strip].frameCount;

  const int64_t last = first + count - 1;
  int64_t handled = first;
  int64_t lineEnd = -1;  // right end of the last glyph drawn
  bool stopped = false;
  for (int64_t i = first; i < last; ++i) {
    handled = i;
    // The cast keeps characters above 127 from turning negative where char is signed.
    const uint32_t glyph = GlyphFrame(uint8_t(text[i]));
    if (glyph >= frames) {
      stopped = true;
      break;
    }
    frame = glyph;
    targetAddress = PixelAddress(target, uint64_t(targetPitchPixels) * uint64_t(penY) + uint64_t(penX));
    // The pen moves by the glyph's visible width as clipped, before Draw
    // rounds it down to pixel pairs, so that the next glyph sits where it
    // would have without the cut.
    const int64_t clippedWidth = visibleWidth;
    Draw();
    lineEnd = penX + visibleWidth;
    if (i == first) {
      // In the example above the pen moves to -6 + 13 = 7, exactly where glyph 2 would start
      // uncut: -15 + 2 * 11. Later glyphs have no left cut, so skipX and the width are reset here.
      penX += std::max<int64_t>(currentSpacing + clippedWidth, 0);
      skipX = 0;
      visibleWidth = uint32_t(fw);
    } else {
      penX += advance;
    }
  }
  // The last glyph is drawn apart from the loop to cut its width to the columns left. If it is
  // also the first, the loop never ran and the left cut set above still applies.
  if (!stopped) {
    handled = last;
    const uint32_t glyph = GlyphFrame(uint8_t(text[last]));
    if (glyph < frames) {
      frame = glyph;
      if (penX + fw >= int64_t(areaWidth)) visibleWidth = uint32_t(int64_t(areaWidth) - penX);
      targetAddress = PixelAddress(target, uint64_t(targetPitchPixels) * uint64_t(penY) + uint64_t(penX));
      Draw();
      lineEnd = penX + visibleWidth;
    }
  }
  transparent = stripTransparent;

  // lineEnd is still -1 when no glyph was drawn, and then there is no line.
  if (underline == 1 && lineEnd >= 0) {
    const int64_t row = fh - fh / 5;  // 80 % down the glyph
    // The line is placed in uncut glyph rows and then shifted by the cut. With height 25 and y -5,
    // row 20 lies within rows 5 to 24 and lands on area row 15. It is left out when its first row
    // is cut away.
    if (cutTop <= row && row < cutTop + visibleH) {
      const int64_t fromX = std::max<int64_t>(x_, 0);
      DrawUnderline(int32_t(penY + row - cutTop), int32_t(fromX), int32_t(lineEnd), colour);
    }
  }
  return int32_t(handled);
}

void APFontObj::DrawUnderline(int32_t row, int32_t fromX, int32_t toX, uint16_t colour) {
  // Straight into the text area, which the caller has sized: exactly the
  // columns under the glyphs, cut at the area's edges.
  toX = std::min<int32_t>(toX, int32_t(areaWidth));
  if (!target || row < 0 || toX <= fromX) return;
  for (int32_t r = row; r < row + 2 && r < int32_t(areaHeight); ++r)
    std::fill_n(target + size_t(r) * targetPitchPixels + size_t(fromX), size_t(toX - fromX), colour);
  // Only one row remains when the line starts on the area's last row. A start below the area gives
  // 0 or less, which must not reach the unsigned row count.
  const int32_t rows = std::min<int32_t>(2, int32_t(areaHeight) - row);
  if (rows > 0)
    DOB_MarkRowsWritten(target + size_t(row) * targetPitchPixels + size_t(fromX), uint32_t(targetPitchPixels),
                        uint32_t(rows));
}

namespace {

// Returns the handle so that the key can be set inside the initializer list, before the base
// constructor receives the image.
ImageHandle KeyedFontImage(ImageHandle image, COLORREF key) {
  DOB_ImageSetColorKey(image, key);
  return image;
}

}  // namespace

APGameFontObj::APGameFontObj(const FontObjOptions& font0) : APFontObj(font0) {
  AddFontStrip(kGameFonts[1].frames, kGameFonts[1].spacing, kGameFonts[1].key, kGameFonts[1].image, 1);
  AddFontStrip(kGameFonts[2].frames, kGameFonts[2].spacing, kGameFonts[2].key, kGameFonts[2].image, 1,
               kFontBarPairs, 40);
}

APGameFontObj::APGameFontObj(ImageHandle font0, ImageHandle font1, ImageHandle font2)
    : APFontObj(FontImageOptions{.capacity = 3,
                                 .frameCount = kGameFonts[0].frames,
                                 .image = KeyedFontImage(font0, kGameFonts[0].key),
                                 .spacing = kGameFonts[0].spacing}) {
  AddFontStripFromImage(kGameFonts[1].frames, KeyedFontImage(font1, kGameFonts[1].key),
                        kGameFonts[1].spacing);
  AddFontStripFromImage(kGameFonts[2].frames, KeyedFontImage(font2, kGameFonts[2].key),
                        kGameFonts[2].spacing, kFontBarPairs, 40);
}

// Writes decimal digits and a closing zero; the buffer needs up to 11 bytes, for 4294967295. Zero
// gives "0", as digits starts at 1.
char* DOB_IntToString(uint32_t value, char* buffer) {
  int digits = 1;
  // The power is 64-bit because ten-digit values need it to reach 10000000000, which would wrap in
  // 32 bits.
  for (uint64_t power = 10; power <= value; power *= 10) ++digits;
  buffer[digits] = 0;
  // Digits come out lowest first, so the buffer is filled from the back: 305 writes 5, 0, then 3.
  for (int i = digits - 1; i >= 0; --i) {
    buffer[i] = char('0' + value % 10);
    value /= 10;
  }
  return buffer;
}

}  // namespace fc
