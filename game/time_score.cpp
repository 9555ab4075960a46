// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/time_score.h"

#include <cstdio>

#include "game/scene_drawing.h"
#include "gfx/font_obj.h"

namespace fc {

namespace {

constexpr uint32_t kStripTime = 2;
constexpr uint32_t kStripScore = 3;
constexpr uint32_t kPenX = 9;
constexpr uint32_t kPenY = 6;
constexpr uint32_t kDigitFont = 0;
constexpr uint32_t kMaxShownScore = 99999;

}  // namespace

void FormatScore(uint32_t value, char out[6]) {
  std::snprintf(out, 6, "%05u", static_cast<unsigned>(value > kMaxShownScore ? kMaxShownScore : value));
}

void FormatTime(uint32_t seconds, char out[6]) {
  // Minutes wrap at 100 to keep the text at five characters plus the terminator: 125 seconds give
  // "02:05", and 6005 give "00:05".
  const unsigned minutes = static_cast<unsigned>(seconds / 60) % 100;
  std::snprintf(out, 6, "%02u:%02u", minutes, static_cast<unsigned>(seconds % 60));
}

APTimeScoreObj::APTimeScoreObj(const ImageObjOptions& options, GameSession& session)
    : APImageObj(options), session_(session) {
  LoadStrip(1, options.key, "data/scoremoney.tga", options.transparent);
  LoadStrip(1, options.key, "data/cloud.tga", options.transparent);
  // The score gets its own copy of the cloud to write into.
  AddStrip(1, DOB_ImageTransform(strips[kStripTime].image, 0, 0, 0, 0, 0));
}

int APTimeScoreObj::Update(int, int) {
  // Repeated at each update, so a world buffer that has been replaced is picked up before drawing.
  AttachToWorld(*this);
  for (uint32_t i = 0; i < stripCount && i < 4; ++i) {
    DrawInView(*this, i, 0, static_cast<int32_t>(placeX_[i]), static_cast<int32_t>(placeY_[i]), true);
  }
  return 1;
}

bool APTimeScoreObj::Reset() {
  ClearDrawnMarks(*this);
  return true;
}

void APTimeScoreObj::PointFontAt(APGameFontObj& font, uint32_t strip_) {
  // A missing strip leaves the font's text area as it was.
  if (strip_ >= stripCount) return;
  const ImageStrip& s = strips[strip_];
  font.SetTextArea(DOB_ImageLock(s.image), s.frameWidth, s.frameHeight, s.pitch);
}

void APTimeScoreObj::PointFontAtScore(APGameFontObj& font) {
  PointFontAt(font, kStripScore);
}

void APTimeScoreObj::WriteField(APGameFontObj& font, const char* text) {
  font.SelectFont(kDigitFont);
  if (!font.SetTextPos(kPenX, kPenY)) return;
  // Blanks are opaque glyphs: they wipe the old digits.
  font.DrawString("     ", 0);
  font.DrawString(text, 1);
}

void APTimeScoreObj::ShowScore(uint32_t value) {
  APGameFontObj* font = session_.Font.get();
  if (!font) return;
  char text[6];
  FormatScore(value, text);
  PointFontAt(*font, kStripScore);
  WriteField(*font, text);
}

void APTimeScoreObj::ShowTime(uint32_t seconds) {
  APGameFontObj* font = session_.Font.get();
  if (!font) return;
  char text[6];
  FormatTime(seconds, text);
  PointFontAt(*font, kStripTime);
  WriteField(*font, text);
  PointFontAt(*font, kStripScore);
}

}  // namespace fc
