// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font_face.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/pixel_format.h"
#include "platform/font_files.h"

namespace fc {

namespace {

// Faces holding an open TTF_Font. ShutdownFontFaces closes the library only at zero, since a font
// must be closed before TTF_Quit.
int g_liveFaces = 0;
std::unique_ptr<FontFace> g_systemFace;
bool g_systemFaceTried = false;

// TTF_Init counts its calls, so an already started library is not started again; the single
// TTF_Quit in ShutdownFontFaces then balances it.
bool EnsureFontLibrary(std::string* error) {
  if (TTF_WasInit() > 0) return true;
  if (TTF_Init() == 0) return true;
  if (error) *error = std::string("SDL_ttf: ") + TTF_GetError();
  return false;
}

inline uint16_t BlendRgb565(uint16_t d, unsigned r, unsigned g, unsigned b, unsigned a) {
  // Expand the destination to 8 bits per channel, mix, keep the top bits.
  const Rgb888 dst = UnpackRgb565(d);
  // Adding 127 rounds the division to nearest: 255 over 0 at alpha 128 gives (32640 + 127) / 255 =
  // 128. Alpha 255 gives exactly the text colour.
  unsigned nr = (r * a + dst.r * (255 - a) + 127) / 255;
  unsigned ng = (g * a + dst.g * (255 - a) + 127) / 255;
  unsigned nb = (b * a + dst.b * (255 - a) + 127) / 255;
  return PackRgb565(nr, ng, nb);
}

}  // namespace

std::unique_ptr<FontFace> FontFace::Open(const FontFaceRequest& request, std::string* error) {
  if (request.cellHeight <= 0 || request.family.empty()) {
    if (error) *error = "bad font request";
    return nullptr;
  }
  if (!EnsureFontLibrary(error)) return nullptr;
  FaceFile file;
  if (!FindFaceFile(request, file, error)) return nullptr;

  TTF_Font* font = file.data ? TTF_OpenFontIndexRW(SDL_RWFromConstMem(file.data, int(file.size)), 1,
                                                   request.cellHeight, file.index)
                             : TTF_OpenFontIndex(file.path.c_str(), request.cellHeight, file.index);
  if (!font) {
    if (error) *error = file.path + ": " + TTF_GetError();
    return nullptr;
  }
  // The largest size whose line height does not exceed the cell height.
  int low = 1, high = request.cellHeight * 2, best = 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    if (TTF_SetFontSize(font, mid) != 0) break;
    if (TTF_FontHeight(font) <= request.cellHeight) {
      best = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  TTF_SetFontSize(font, best);
  // Ask for bold that the file lacks by emboldening it.
  if (request.weight >= 600 && !file.bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);

  std::unique_ptr<FontFace> face(new FontFace());
  ++g_liveFaces;
  face->font_ = font;
  face->family_ = file.family;

  FontFaceMetrics& m = face->metrics_;
  m.height = TTF_FontHeight(font);
  m.ascent = TTF_FontAscent(font);
  // The cell is ascent plus descent, as the text-metrics record has it.
  m.descent = m.height - m.ascent;
  m.internalLeading = std::max(0, m.height - best);
  m.externalLeading = std::max(0, TTF_FontLineSkip(font) - m.height);
  m.weight = request.weight;
  int advance = 0;
  if (TTF_GlyphMetrics(font, 'x', nullptr, nullptr, nullptr, nullptr, &advance) == 0)
    m.averageCharWidth = advance;
  for (Uint16 c = 32; c < 127; ++c) {
    if (TTF_GlyphMetrics(font, c, nullptr, nullptr, nullptr, nullptr, &advance) == 0)
      m.maxCharWidth = std::max(m.maxCharWidth, advance);
  }
  return face;
}

FontFace::~FontFace() {
  if (font_) {
    TTF_CloseFont(static_cast<TTF_Font*>(font_));
    --g_liveFaces;
  }
}

// Gives -1 for null text or a failed measurement, and 0 for empty text without asking SDL_ttf.
int FontFace::TextWidth(const char* text) const {
  if (!text) return -1;
  if (!*text) return 0;
  int w = 0, h = 0;
  if (TTF_SizeText(static_cast<TTF_Font*>(font_), text, &w, &h) != 0) return -1;
  return w;
}

// The pitch counts pixels, not bytes, and x, y is the top left corner of the text. The result is
// the full text width, even where clipping hid part of it, or -1 on failure.
int FontFace::DrawText(uint16_t* pixels, int width, int height, int pitch, const char* text, int x,
                       int y, uint8_t red, uint8_t green, uint8_t blue) const {
  if (!pixels || !text) return -1;
  if (!*text) return 0;
  SDL_Color colour{red, green, blue, 255};
  SDL_Surface* glyphs = TTF_RenderText_Blended(static_cast<TTF_Font*>(font_), text, colour);
  if (!glyphs) return -1;
  // Blended text comes as ARGB8888 with the coverage in alpha.
  SDL_Surface* argb = glyphs;
  if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
    argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(glyphs);
    if (!argb) return -1;
  }
  int drawn = argb->w;
  // Clips the text to the target. At x = -3 the columns start at 0 and read source column 3; text
  // wholly outside leaves an empty range, so nothing is written.
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(width, x + argb->w), y1 = std::min(height, y + argb->h);
  SDL_LockSurface(argb);
  for (int row = y0; row < y1; ++row) {
    // The surface's pitch is in bytes, so the row is found through a byte pointer before it is
    // read as 32-bit pixels.
    const uint32_t* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            size_t(row - y) * size_t(argb->pitch));
    uint16_t* dst = pixels + size_t(row) * size_t(pitch);
    for (int col = x0; col < x1; ++col) {
      uint32_t p = src[col - x];
      unsigned a = p >> 24;
      if (a == 0) continue;
      dst[col] = BlendRgb565(dst[col], (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, a);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return drawn;
}

const FontFace* SystemFontFace() {
  if (!g_systemFaceTried) {
    g_systemFaceTried = true;
    g_systemFace = FontFace::Open(SystemFaceRequest());
  }
  return g_systemFace.get();
}

FontFaceRequest SystemFaceRequest() {
  FontFaceRequest request;
  request.family = "sans-serif";
  request.cellHeight = 16;
  request.weight = 700;
  request.allowFallback = true;
  return request;
}

FontFaceRequest WindowTextFaceRequest(int cellHeight) {
  FontFaceRequest request;
  request.family = "DejaVu Sans";
  request.cellHeight = cellHeight;
  request.weight = 700;
  request.allowFallback = true;
  return request;
}

void ShutdownFontFaces() {
  // Released first, so its destructor has lowered g_liveFaces before the test below. Faces still
  // held elsewhere keep the library running, and clearing the flag lets a later SystemFontFace
  // call open the face anew.
  g_systemFace.reset();
  g_systemFaceTried = false;
  if (g_liveFaces == 0 && TTF_WasInit() > 0) TTF_Quit();
}

}  // namespace fc
