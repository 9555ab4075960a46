// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap fonts: APFontObj is an image object whose strips are fonts, one
// glyph per frame, chosen by a character table or by code - 32. Text is drawn
// glyph by glyph into a text area (an RGB565 buffer of the image store, the
// object's target) and cut at its right and bottom edges; font objects always
// draw in buffer mode. APGameFontObj is the game's one font object with its
// three fonts (digits and labels of the play screen). Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gfx/image_obj.h"

namespace fc {

// A frame number at or beyond the strip's frame count: no glyph.
constexpr uint8_t kNoGlyph = 0xFF;

using CharacterTable = std::array<uint8_t, 256>;

// Builds a table from (character, frame) byte pairs; characters not listed
// have no glyph.
std::unique_ptr<CharacterTable> MakeCharacterTable(const uint8_t* pairs, uint32_t pairCount);

// Font 0 of a font object loaded by name: its spacing (added to the frame
// width to give the advance) and, when pairs are given, its character table;
// pairCount 0 with pairs means one pair per frame.
struct FontObjOptions {
  uint32_t capacity = 1;    // fonts the object has room for
  uint32_t frameCount = 1;  // glyphs side by side in font 0
  int32_t spacing = 0;
  COLORREF key = kKeyMagenta;
  const char* imageName = nullptr;
  uint8_t transparent = 1;  // font 0 drawn with the key
  const uint8_t* pairs = nullptr;
  uint32_t pairCount = 0;
};

// Font 0 from an existing image, which the object takes over; glyphs by
// code - 32.
struct FontImageOptions {
  uint32_t capacity = 1;    // fonts the object has room for
  uint32_t frameCount = 1;  // glyphs side by side in the image
  ImageHandle image = 0;
  int32_t spacing = 0;
};

class APFontObj : public APImageObj {
 public:
  explicit APFontObj(const FontObjOptions& options);
  explicit APFontObj(const FontImageOptions& options);
  ~APFontObj() override = default;

  bool AddFontStrip(uint32_t frameCount, int32_t spacing, COLORREF key, const char* imageName,
                    uint8_t transparent, const uint8_t* pairs = nullptr, uint32_t pairCount = 0);
  bool AddFontStripFromImage(uint32_t frameCount, ImageHandle image, int32_t spacing,
                             const uint8_t* pairs = nullptr, uint32_t pairCount = 0);

  // Points the text at a buffer; pitch 0 means 2 x width.
  void SetTextArea(uint16_t* buffer, uint32_t width, uint32_t height, uint32_t pitchBytes);
  bool SelectFont(uint32_t font);
  uint32_t CurrentFont() const { return strip; }
  // The pen: the top-left of the next glyph in the area. False (pen
  // unchanged) outside the area.
  bool SetTextPos(uint32_t x, uint32_t y);
  // One glyph at the pen, transparent or not; the pen stays. False when the
  // character has no glyph.
  bool DrawChar(uint8_t character, uint8_t transparent);
  // A zero-terminated text from the pen up to the area's right edge or the
  // first character without a glyph; the number of glyphs drawn. The pen
  // stays where it was.
  uint32_t DrawString(const char* text, uint8_t transparent);
  // A text line that may start left of or above the area, with an optional
  // underline (two rows 80 % down the glyphs) in an RGB565 colour. Returns
  // the index of the last character handled.
  int32_t DrawTextAt(const char* text, uint8_t transparent, int32_t x, int32_t y, uint8_t underline,
                     uint16_t colour);

  // The frame of a character in the current font, kNoGlyph-like values when
  // it has none (at or beyond the frame count).
  uint32_t GlyphFrame(uint8_t character) const;

  uint32_t areaWidth = 0, areaHeight = 0;
  std::unique_ptr<int32_t[]> spacings;             // one per strip
  int32_t currentSpacing = 0;
  std::unique_ptr<std::unique_ptr<CharacterTable>[]> tables;  // null: code - 32

 private:
  void InitFont(int32_t spacing, const uint8_t* pairs, uint32_t pairCount);
  void SetFontData(uint32_t font, int32_t spacing, const uint8_t* pairs, uint32_t pairCount);
  void DrawUnderline(int32_t row, int32_t fromX, int32_t toX, uint16_t colour);
};

// The three fonts of the game font: image, frames, spacing, key.
struct GameFontEntry {
  const char* image;
  uint32_t frames;
  int32_t spacing;
  COLORREF key;
};
extern const GameFontEntry kGameFonts[3];
// The character table of the bar font (font 2): blank, +, -, 0 to 9, =, A to Z.
extern const uint8_t kFontBarPairs[40 * 2];

class APGameFontObj : public APFontObj {
 public:
  // Font 0 as APFontObj loads it (the game gives the values of
  // kGameFonts[0] with room for three fonts), then fonts 1 and 2.
  explicit APGameFontObj(const FontObjOptions& font0);
  // The same three fonts from pictures already loaded (tools and tests);
  // each image gets its font's key.
  APGameFontObj(ImageHandle font0, ImageHandle font1, ImageHandle font2);
};

// Borrows a font object for a stretch of drawing: keeps its text area, its
// selected font and its pen, and gives all three back when the scope ends.
// The game font is shared by the panel, the bar, the labels and the notices,
// and each expects to find it as it left it.
class FontBorrow {
 public:
  explicit FontBorrow(APFontObj& font)
      : font_(font), target_(font.target), width_(font.areaWidth), height_(font.areaHeight),
        pitch_(font.targetPitch), penX_(font.destX), penY_(font.destY), selected_(font.CurrentFont()) {}
  ~FontBorrow() {
    font_.SetTextArea(target_, width_, height_, pitch_);
    font_.SelectFont(selected_);
    font_.destX = penX_;
    font_.destY = penY_;
  }
  FontBorrow(const FontBorrow&) = delete;
  FontBorrow& operator=(const FontBorrow&) = delete;

 private:
  APFontObj& font_;
  uint16_t* target_;
  uint32_t width_, height_, pitch_, penX_, penY_, selected_;
};

// Writes value in decimal without leading zeros and a zero byte; returns
// buffer. Values from 1,000,000,000 up are outside its range.
char* DOB_IntToString(uint32_t value, char* buffer);

}  // namespace fc
