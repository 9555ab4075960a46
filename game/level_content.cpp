// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/level_content.h"

#include <cstdio>
#include <utility>

#include "core/game_random.h"
#include "game/butterfly.h"
#include "game/front.h"
#include "gfx/font_obj.h"
#include "gfx/image_store.h"

namespace fc {

namespace {

constexpr uint32_t kKinds = 30;

// Unsigned, so the remainders taken from it can't be negative.
uint32_t Rand() { return static_cast<uint32_t>(GameRand()); }

// Hard mode: ten different values in [lo, hi], sorted ascending.
void DrawSortedDistinct(std::array<uint8_t, kButterflySlots>& labels, uint32_t lo, uint32_t hi) {
  // Ends only if the range holds at least ten values; the callers give 17 letters or 90 numbers.
  for (uint32_t k = 0; k < labels.size(); ++k) {
    bool again = true;
    while (again) {
      labels[k] = static_cast<uint8_t>(lo + Rand() % (hi - lo + 1));
      again = false;
      for (uint32_t j = 0; j < k; ++j) again = again || labels[j] == labels[k];
    }
  }
  // Selection sort: ten values.
  for (uint32_t i = 0; i + 1 < labels.size(); ++i) {
    uint32_t least = i;
    for (uint32_t j = i + 1; j < labels.size(); ++j) {
      if (labels[j] < labels[least]) least = j;
    }
    std::swap(labels[i], labels[least]);
  }
}

// Fills Sums and the matching labels. Results stay within 0 to 99, so they fit the two-digit
// labels and leave a hundred values for ten different sums. Unlike the Hard labels they are not
// sorted.
void DrawSums(GameSession& s) {
  for (uint32_t k = 0; k < kButterflySlots; ++k) {
    bool again = true;
    while (again) {
      SumRecord& sum = s.Sums[k];
      sum.op = Rand() % 2 + 1;
      sum.first = Rand() % 99 + 1;
      if (sum.op == 1) {
        // Keeps the total at 99 or less: with first = 99 the remainder is taken by 1, so second is
        // 0.
        sum.second = Rand() % (100 - sum.first);
        sum.result = sum.first + sum.second;
      } else {
        // second is at most first, so the unsigned subtraction can't wrap.
        sum.second = Rand() % (sum.first + 1);
        sum.result = sum.first - sum.second;
      }
      // Each sum of a game has its own result, so only one butterfly fits.
      again = false;
      for (uint32_t j = 0; j < k; ++j) again = again || s.Sums[j].result == sum.result;
    }
    s.LevelLabels[k] = static_cast<uint8_t>(s.Sums[k].result);
  }
}

}  // namespace

uint32_t SecondsPerLevelStep(GameMode mode, Difficulty difficulty) {
  if (mode == GameMode::Arcade) return 10;
  if (mode == GameMode::Alphabet) return difficulty == Difficulty::Hard ? 20 : 15;
  if (difficulty == Difficulty::Super) return 30;
  return difficulty == Difficulty::Hard ? 25 : 20;
}

void BuildLevelTable(GameSession& s) {
  const uint32_t step = SecondsPerLevelStep(s.Mode, s.Difficulty);
  s.LevelTable[0] = LevelRow{};
  for (uint32_t level = 1; level <= static_cast<uint32_t>(kLevelCount); ++level) {
    s.LevelTable[level].toCatch = level;
    // Numeric Easy has a step of 20, so level 3 gets 80 + 2 x 20 = 120 seconds.
    s.LevelTable[level].seconds = 80 + (level - 1) * step;
  }
}

void ChooseGameContent(GameSession& s) {
  GameSrandFromTime();
  DrawGameContent(s);
}

void DrawGameContent(GameSession& s) {
  // Passes the part of LevelKinds filled so far, so each new kind differs from those before it.
  for (uint32_t k = 0; k < kButterflySlots; ++k) {
    s.LevelKinds[k] = DrawExtraKind(s.LevelKinds.data(), k);
  }
  switch (s.Difficulty) {
    case Difficulty::Easy: {
      // Arcade draws its labels like Numeric Easy; they are never shown.
      const uint32_t first = s.Mode == GameMode::Alphabet ? 'A' + Rand() % 16 : Rand() % 88 + 1;
      // The highest first letter is P, which makes the last label Y; the highest first number is
      // 88, which makes it 97. Room is left above for the extra labels.
      for (uint32_t k = 0; k < kButterflySlots; ++k) s.LevelLabels[k] = static_cast<uint8_t>(first + k);
      break;
    }
    case Difficulty::Hard:
      if (s.Mode == GameMode::Alphabet) {
        DrawSortedDistinct(s.LevelLabels, 'A', 'Q');
      } else {
        DrawSortedDistinct(s.LevelLabels, 1, 90);
      }
      break;
    case Difficulty::Super:
      DrawSums(s);
      break;
  }
}

// Ends only while fewer than kKinds different kinds are excluded; the callers here exclude nine at
// most.
uint32_t DrawExtraKind(const uint32_t* kinds, uint32_t count) {
  for (;;) {
    const uint32_t kind = Rand() % kKinds;
    bool used = false;
    for (uint32_t j = 0; j < count; ++j) used = used || kinds[j] == kind;
    if (!used) return kind;
  }
}

// Fills one label for each slot beyond the level's own. The nine places of ExtraLabels suffice
// from level 1 on, and at level 10 there is nothing to fill.
void ChooseExtraLabels(GameSession& s) {
  const uint32_t level = s.Level;
  if (level >= static_cast<uint32_t>(kButterflySlots)) return;
  const uint32_t count = kButterflySlots - level;
  for (uint32_t k = 0; k < count; ++k) {
    bool again = true;
    while (again) {
      uint32_t label;
      again = false;
      if (s.Difficulty == Difficulty::Super) {
        label = Rand() % 100;
        for (uint32_t j = 0; j < level; ++j) again = again || s.LevelLabels[j] == label;
      } else {
        // Above the next label in line, so an extra never stands in for a
        // butterfly the player must catch.
        const uint32_t next = s.LevelLabels[level];
        const uint32_t hi = s.Mode == GameMode::Alphabet ? 'Z' : 99;
        // The range is next + 1 to hi. In the tightest case, Easy letters starting at P on level
        // 1, next is Q and R to Z are exactly the nine labels needed. Raising the first letter in
        // DrawGameContent would make this loop endless.
        label = next + 1 + Rand() % (hi - next);
      }
      for (uint32_t j = 0; j < k; ++j) again = again || s.ExtraLabels[j] == label;
      s.ExtraLabels[k] = static_cast<uint8_t>(label);
    }
  }
}

void CreateLevelButterflies(GameSession& s) {
  const uint32_t level = s.Level < static_cast<uint32_t>(kButterflySlots) ? s.Level : kButterflySlots;
  for (uint32_t k = 0; k < level; ++k) {
    s.Butterflies[k] = std::make_unique<APButterflyObj>(s.LevelKinds[k], s);
    APButterflyObj* b = s.Butterflies[k].get();
    b->Machine().levelButterfly = 1;
    s.LevelButterflies[k] = b;
    if (s.Mode != GameMode::Arcade) PaintLabel(s, *b, s.LevelLabels[k]);
  }
}

void CreateExtraButterflies(GameSession& s) {
  const uint32_t level = s.Level;
  if (level >= static_cast<uint32_t>(kButterflySlots)) return;
  std::array<uint32_t, kButterflySlots> kinds{};
  for (uint32_t j = 0; j < level; ++j) kinds[j] = s.Butterflies[j] ? s.Butterflies[j]->Machine().kind : s.LevelKinds[j];
  for (uint32_t j = level; j < kButterflySlots; ++j) {
    kinds[j] = DrawExtraKind(kinds.data(), j);
    s.Butterflies[j] = std::make_unique<APButterflyObj>(kinds[j], s);
    s.Butterflies[j]->Machine().levelButterfly = 0;
  }
  if (s.Mode == GameMode::Arcade) return;
  ChooseExtraLabels(s);
  for (uint32_t j = level; j < kButterflySlots; ++j) PaintLabel(s, *s.Butterflies[j], s.ExtraLabels[j - level]);
}

LabelPen LabelPenFor(GameMode mode, uint32_t label) {
  if (mode == GameMode::Alphabet) return {5, 3};
  return label < 10 ? LabelPen{5, 4} : LabelPen{1, 4};
}

void LabelText(GameMode mode, uint32_t label, char* out, uint32_t size) {
  if (mode == GameMode::Alphabet) {
    std::snprintf(out, size, "%c", static_cast<char>(label));
  } else {
    std::snprintf(out, size, "%u", static_cast<unsigned>(label));
  }
}

void PaintLabel(GameSession& s, APButterflyObj& butterfly, uint32_t label) {
  APGameFontObj* font = s.Font.get();
  APOtherImgObj* shared = s.OtherImg.get();
  if (!font || !shared || shared->stripCount <= kOtherMark) return;
  const ImageStrip& mark = shared->strips[kOtherMark];
  if (DOB_ImageIsValid(mark.image) != 1) return;

  {
    FontBorrow borrow(*font);
    // The badge is frame 0 of the mark picture.
    font->SetTextArea(DOB_ImageLock(mark.image), mark.frameWidth, mark.frameHeight, mark.pitch);
    font->SelectFont(1);
    // The old label goes under two opaque blanks drawn closer together.
    const int32_t spacing = font->currentSpacing;
    font->currentSpacing = -5;
    if (font->SetTextPos(2, 3)) font->DrawString("  ", 0);
    font->currentSpacing = spacing;
    char text[8];
    LabelText(s.Mode, label, text, sizeof text);
    const LabelPen pen = LabelPenFor(s.Mode, label);
    if (font->SetTextPos(pen.x, pen.y)) font->DrawString(text, 1);
    DOB_ImageUnlock(mark.image);
  }
  // The labels leave the game font on font 0, whichever was selected before.
  font->SelectFont(0);

  // The badge rides on every wing frame, at the same place on the body
  // whichever way the butterfly faces.
  for (uint32_t strip = kButterflyStripLeft; strip <= kButterflyStripRight && strip < butterfly.stripCount; ++strip) {
    const ImageStrip& wings = butterfly.strips[strip];
    const uint32_t w = wings.frameWidth;
    const uint32_t at = strip == kButterflyStripLeft ? w / 2 : w / 2 - w / 3;
    for (uint32_t k = 0; k < wings.frameCount; ++k) {
      DOB_ImageBlit(wings.image, static_cast<int>(k * w + at), 0, mark.image, 0, 0,
                    static_cast<int>(mark.frameWidth), static_cast<int>(mark.frameHeight));
    }
  }
}

}  // namespace fc
