// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The "GDI" fonts: three built-in font definitions ("data/score.bft",
// "data/times2.bft", "scores.fnt"; the names only pick a definition, no such
// data exists) made into TrueType faces on request and kept in a font store
// with the handle rules of the image store, the current font used by
// DOB_ImageTextOut, measuring, and the dot leaders of the hi-score table.
// Game thread only. While the engine is not running the operations return
// 0 or -1 and change nothing; DOB_FontReleaseAll runs in the engine
// shutdown regardless.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/font_face.h"

namespace fc {

using FontHandle = int32_t;

struct FontDefinition {
  const char* name;    // looked up without regard to case
  const char* face;    // family name
  int height;          // cell height in pixels
  int width;           // average character width; 0 = the face's own
  int weight;          // 400 regular, 800 extra bold
  bool proofQuality;
};

// The definition of that name, or null.
const FontDefinition* FindFontDefinition(const char* name);

// Every definition, ended by one whose name is empty (the pack tool packs
// a face for each), and the face request a definition makes.
const FontDefinition* FontDefinitions();
FontFaceRequest FontRequestFor(const FontDefinition& definition);

// The figures of the platform's text-metrics record, in pixels.
struct DobTextMetrics {
  int32_t height = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t internalLeading = 0;
  int32_t externalLeading = 0;
  int32_t averageCharWidth = 0;
  int32_t maxCharWidth = 0;
  int32_t weight = 0;
};

// Makes the font of the named definition and enters it under the alias:
// its handle, or -1 when the name is not a definition or no face of the
// family can be found.
FontHandle DOB_FontCreate(const char* name, const char* alias);
// 0 selects the system font (1); a valid handle becomes the current font
// (1); an invalid one makes the current font 0 and gives -1.
int DOB_FontSelect(FontHandle font);
FontHandle DOB_FontGetCurrent();
// A handle that names no font is measured with the system font.
int DOB_FontGetMetrics(FontHandle font, DobTextMetrics* metrics);  // 1 or 0
int DOB_FontGetHeight(FontHandle font);                            // -1 on failure
int DOB_FontGetWidth(FontHandle font, const char* text);           // -1 on failure
// Removes the font from the store and closes its face; the current font
// falls back to 0 if it was this one. 1, or 0 for an invalid handle.
int DOB_FontRelease(FontHandle font);
// Empties the store (engine shutdown).
void DOB_FontReleaseAll();

// Appends blank-dot pairs while the text, measured in the current font,
// stays narrower than width; a text already that wide comes back unchanged.
// A failed measurement throws FatalError("DOB_FontGetWidth return -1 in
// fill_free_string function").
void fill_free_string(std::string& text, int width);
void fill_free_string_list(std::span<std::string> texts, int width);

// The face DOB_ImageTextOut draws with: the current font's, or the system
// face.
const FontFace* CurrentFontFace();

}  // namespace fc
