// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/butterfly_bar.h"

#include <cstring>

#include "core/frame_size.h"
#include "game/butterfly_machine.h"
#include "game/level_content.h"
#include "game/play_scene.h"
#include "gfx/font_obj.h"

namespace fc {

namespace {

constexpr uint32_t kStripToolbar = 0;
constexpr uint32_t kStripSmall = 1;
constexpr uint32_t kStripCell = 2;
constexpr uint32_t kCaughtMark = 30;
constexpr uint32_t kBarFont = 2;
constexpr uint32_t kLabelY = 405;
constexpr uint32_t kSumY = 409;
constexpr uint32_t kScreenW = kFrameWidth;
constexpr uint32_t kScreenH = kFrameHeight;

}  // namespace

// At level 5 in Hard, cells 1 to 3 are hidden; at levels 1 and 2 no cell lies between the ends, so
// nothing is.
bool BarLabelShown(Difficulty difficulty, uint32_t i, uint32_t level) {
  return !(difficulty == Difficulty::Hard && i > 0 && i + 1 < level);
}

uint32_t BarLabelX(GameMode mode, uint32_t i, uint32_t label) {
  if (mode == GameMode::Numeric && label >= 10) return 36 + 56 * i;
  return 46 + 56 * i;
}

APButterflyBarObj::APButterflyBarObj(const ImageObjOptions& options, GameSession& session)
    : APImageObj(options), session_(session) {
  LoadStrip(31, 0xFF00FF, "data/boxbutterfly.tga", 1);
  LoadStrip(1, 0, "data/box.jpg", 0);
  // The band lies below the part of the screen the frame loop copies from
  // the world, so the bar draws straight into the back buffer.
  worldMode = 0;
  Reset();
}

bool APButterflyBarObj::Reset() {
  board_.Reset();
  return true;
}

void APButterflyBarObj::JudgeCatches() { fc::JudgeCatches(session_); }

void APButterflyBarObj::DrawAt(uint32_t strip_, uint32_t frame_, uint32_t x_, uint32_t y_) {
  if (!SelectFrame(strip_, frame_)) return;
  destX = x_;
  destY = y_;
  PlaceInBuffer();
  Draw();
}

int APButterflyBarObj::Update(int, int) {
  DrawAt(kStripToolbar, 0, 0, kBarTop);
  APGameFontObj* font = session_.Font.get();
  if (!font) return 1;
  FontBorrow borrow(*font);
  font->SetTextArea(target, kScreenW, kScreenH, targetPitch);
  font->SelectFont(kBarFont);
  if (session_.Difficulty == Difficulty::Super) {
    DrawSum();
  } else {
    DrawCells();
  }
  return 1;
}

void APButterflyBarObj::DrawCells() {
  for (uint32_t i = 0; i < static_cast<uint32_t>(kButterflySlots); ++i) DrawAt(kStripCell, 0, BarCellX(i), kBarCellY);
  SessionScene scene(session_);
  APGameFontObj& font = *session_.Font;
  const uint32_t level = session_.Level;
  for (uint32_t i = 0; i < level && i < static_cast<uint32_t>(kButterflySlots); ++i) {
    const ButterflyMachine* b = scene.Butterfly(i);
    if (!b) continue;
    // A coin counts as caught from its first spin, even one the order rule refuses; its mark goes
    // at a redraw after the butterfly flies again.
    const bool caught = !b->Flying();
    const uint32_t cx = 44 + 56 * i;
    const uint32_t cy = 403;
    if (session_.Mode == GameMode::Arcade) {
      // The mark goes down first so that the butterfly's picture lies over it.
      if (caught) DrawAt(kStripSmall, kCaughtMark, cx, cy);
      DrawAt(kStripSmall, b->kind, cx, cy);
      continue;
    }
    if (caught) DrawAt(kStripSmall, kCaughtMark, cx, cy);
    if (!caught && !BarLabelShown(session_.Difficulty, i, level)) continue;
    const uint32_t label = session_.LevelLabels[i];
    char text[8];
    LabelText(session_.Mode, label, text, sizeof text);
    if (font.SetTextPos(BarLabelX(session_.Mode, i, label), kLabelY)) font.DrawString(text, 1);
  }
}

void APButterflyBarObj::DrawSum() {
  SessionScene scene(session_);
  board_.Follow(session_, scene);
  APGameFontObj& font = *session_.Font;
  const int32_t advance = static_cast<int32_t>(font.frameWidth) + font.currentSpacing;
  const int32_t width = advance * static_cast<int32_t>(std::strlen(board_.text));
  // Signed arithmetic lets a text wider than the screen give a negative pen, which is skipped
  // rather than cast to a huge position. With an advance of 20, eight characters take 160 px and
  // start at 240.
  const int32_t penX = (static_cast<int32_t>(kScreenW) - width) / 2;
  if (penX >= 0 && font.SetTextPos(static_cast<uint32_t>(penX), kSumY)) font.DrawString(board_.text, 1);
}

}  // namespace fc
