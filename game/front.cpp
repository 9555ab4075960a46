/*
 * Draws fixed pictures over a level's scene and holds pictures lent to other objects. The scenery
 * is a flat list of items, paired by index with a list of positions, so the order in which
 * pictures are loaded decides where each one stands. A small table supplies both for the levels
 * that have scenery.
 */
#include "game/front.h"

#include "game/game_session.h"
#include "game/scene_drawing.h"

namespace fc {

APFrontObj::APFrontObj(uint32_t placeCount, uint32_t capacityStrips, uint32_t frames, COLORREF keyColour,
                       const char* picture, uint8_t transparentFlag, uint8_t bufferMode)
    : APImageObj(capacityStrips, frames, keyColour, picture, transparentFlag), places_(placeCount), itemCount_(frames) {
  (void)bufferMode;
  AttachToWorld(*this);
}

bool APFrontObj::AddPicture(uint32_t frames, COLORREF keyColour, const char* picture, uint8_t transparentFlag) {
  // A failed load returns before itemCount_ grows, so no item is counted for a missing strip.
  if (!LoadStrip(frames, keyColour, picture, transparentFlag)) return false;
  ++itemCount_;
  return true;
}

void APFrontObj::SetPlace(uint32_t item, uint32_t atX, uint32_t atY) {
  if (item < places_.size()) places_[item] = {atX, atY};
}

bool APFrontObj::Reset() {
  ClearDrawnMarks(*this);
  return true;
}

int APFrontObj::Update(int, int) {
  uint32_t s = 0;
  uint32_t f = 0;
  // Items run through the strips frame by frame. On level 1, item 0 is strip 0 at (620, 470) and
  // item 1 is strip 1 at (0, 535).
  for (uint32_t i = 0; i < itemCount_ && i < places_.size() && s < stripCount; ++i) {
    SelectFrame(s, f);
    x = places_[i].x;
    y = places_[i].y;
    if (ClipToView()) {
      MarkDrawn();
      Draw();
    }
    if (f + 1 >= strips[s].frameCount) {
      ++s;
      f = 0;
    } else {
      ++f;
    }
  }
  return 1;
}

APFrontObj* BuildFrontForLevel(uint32_t level) {
  struct Item {
    const char* picture;
    uint32_t x, y;
  };
  struct Scenery {
    uint32_t level;
    uint32_t count;
    Item items[2];
  };
  static const Scenery kScenery[] = {
      {1, 2, {{"data/bush1.tga", 620, 470}, {"data/grass1.tga", 0, 535}}},
      {6, 1, {{"data/cactus6.tga", 700, 103}, {nullptr, 0, 0}}},
      {7, 2, {{"data/bush7_1.tga", 100, 502}, {"data/bush7_2.tga", 800, 494}}},
  };
  for (const Scenery& sc : kScenery) {
    if (sc.level != level) continue;
    // The constructor takes picture 0, so the loop below starts at 1 and never reads level 6's
    // null entry. The caller owns the result.
    auto* front = new APFrontObj(sc.count, sc.count, 1, kKeyMagenta, sc.items[0].picture, 1, 0);
    for (uint32_t i = 1; i < sc.count; ++i) front->AddPicture(1, kKeyMagenta, sc.items[i].picture, 1);
    for (uint32_t i = 0; i < sc.count; ++i) front->SetPlace(i, sc.items[i].x, sc.items[i].y);
    return front;
  }
  return nullptr;
}

APOtherImgObj::APOtherImgObj(uint32_t capacityStrips, uint32_t frames, COLORREF keyColour, const char* picture,
                             uint8_t transparentFlag, uint8_t bufferMode)
    : APImageObj(capacityStrips, frames, keyColour, picture, transparentFlag) {
  (void)bufferMode;
  // Never drawn by itself: its pictures are lent to the butterflies.
  worldMode = 0;
  // Has to follow the base constructor's picture, because the badge is looked up as strip
  // kOtherMark, which is 1.
  LoadStrip(2, kKeyMagenta, "data/btrfly_mark.tga", 1);
}

}  // namespace fc
