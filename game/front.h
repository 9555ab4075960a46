// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Scenery in front of the action on levels 1, 6 and 7 (bushes, grass, a
// cactus), drawn after the boy and the butterflies so that it hides them,
// and the holder of the two pictures other objects share: the coin a caught
// butterfly turns into and the badge its label is written on. The level
// lifecycle builds the scenery of each level; the frame loop's start-up makes
// the shared pictures once. Game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/colors.h"
#include "gfx/image_obj.h"

namespace fc {

struct ScenePlace {
  uint32_t x = 0;
  uint32_t y = 0;
};

class APFrontObj : public APImageObj {
 public:
  APFrontObj(uint32_t placeCount, const ImageObjOptions& options);

  int Update(int, int) override;
  bool Reset() override;
  uint32_t RestoreDrawn() override;

  // Adds a picture as a new strip; each of its frames is one more item.
  bool AddPicture(uint32_t frames, COLORREF key, const char* picture, uint8_t transparent);
  void SetPlace(uint32_t item, uint32_t x, uint32_t y);

  uint32_t ItemCount() const { return itemCount_; }
  const std::vector<ScenePlace>& Places() const { return places_; }

 private:
  // Where an item was last drawn: a redraw of only what was written over it
  // needs the same of all of this.
  struct DrawnItem {
    const void* world = nullptr;
    uint32_t strip = 0, frame = 0;
    uint16_t* target = nullptr;
    uint32_t skipX = 0, skipY = 0, width = 0, height = 0;
    bool operator==(const DrawnItem&) const = default;
  };
  DrawnItem Placed() const;
  // Draws the current frame again over the parts of its rectangle written
  // after the count `since`.
  void DrawWrittenOver(uint64_t since);

  std::vector<ScenePlace> places_;
  uint32_t itemCount_ = 0;
  struct ViewAt {
    const void* world = nullptr;
    uint32_t cameraX = 0, cameraY = 0, width = 0, height = 0;
    bool operator==(const ViewAt&) const = default;
  };
  static ViewAt CurrentView();

  std::vector<DrawnItem> drawn_;  // per item; a null world: not drawn
  uint64_t drawnAt_ = 0;          // the write count after the last update
  uint64_t updatedInFrame_ = 0;   // the frame wait count at the last update
  ViewAt updatedView_;            // and the view then
  bool updatedSinceRestore_ = false;
  bool restoreKept_ = false;      // this frame's restore left the drawing
  bool mustRestore_ = false;      // moved: the next restore takes it away
  uint32_t updates_ = 0;
};

// The scenery of a level, or null for levels without any.
std::unique_ptr<APFrontObj> BuildFrontForLevel(uint32_t level);
// The pictures that scenery loads, in the order it loads them.
std::vector<std::string> FrontPicturesForLevel(uint32_t level);

// Strips of the shared pictures.
constexpr uint32_t kOtherCoin = 0;
constexpr uint32_t kOtherMark = 1;

class APOtherImgObj : public APImageObj {
 public:
  // The game gives the keyed "data/coin.tga" of 4 frames with room for 2
  // strips.
  explicit APOtherImgObj(const ImageObjOptions& options);
};

}  // namespace fc
