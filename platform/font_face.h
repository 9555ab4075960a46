// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// TrueType faces for the engine's "GDI" fonts (gfx/font_store.h): a face is
// found by family name (platform/font_files.h: through fontconfig, where
// metric look-alikes such as Liberation Sans Narrow for "Arial Narrow"
// count as found and a generic fallback does not) and opened with SDL_ttf at the point size whose line
// height is the requested cell height. Text is drawn anti-aliased, blended
// onto RGB565 pixels. Game thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fc {

struct FontFaceRequest {
  std::string family;
  int cellHeight = 0;     // pixels from the top of the cell to its bottom
  int weight = 400;       // 100 .. 900, 400 regular, 700 bold
  bool allowFallback = false;  // take fontconfig's best guess when the family is missing
};

// The figures of the text-metrics record, in pixels.
struct FontFaceMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int averageCharWidth = 0;
  int maxCharWidth = 0;
  int weight = 0;
};

class FontFace {
 public:
  // Null with the reason in *error when the family cannot be found or the
  // file cannot be opened.
  static std::unique_ptr<FontFace> Open(const FontFaceRequest& request, std::string* error = nullptr);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FontFaceMetrics& Metrics() const { return metrics_; }
  const std::string& FamilyName() const { return family_; }

  // Width in pixels of the whole text; -1 when it cannot be measured.
  int TextWidth(const char* text) const;

  // Draws the text with its cell's top-left corner at (x, y) onto a
  // width x height RGB565 picture (pitch in pixels), clipped to it, blending
  // the glyph coverage over what is there. Returns the drawn width, or -1.
  int DrawText(uint16_t* pixels, int width, int height, int pitch, const char* text, int x, int y,
               uint8_t red, uint8_t green, uint8_t blue) const;

 private:
  FontFace() = default;
  void* font_ = nullptr;  // the SDL_ttf font
  FontFaceMetrics metrics_;
  std::string family_;
};

// The face for text without a chosen font: a plain bold sans face of 16
// pixels, opened on first use. Null when not even that exists.
const FontFace* SystemFontFace();

// The requests of the system face and of the window's own text (the sound
// keys' note, the touch controls' letters: platform/window_sdl.h), which the
// browser's face table must answer too.
FontFaceRequest SystemFaceRequest();
FontFaceRequest WindowTextFaceRequest(int cellHeight);

// Closes the system face and the font library (engine shutdown).
void ShutdownFontFaces();

}  // namespace fc
