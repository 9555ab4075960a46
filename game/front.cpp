// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/front.h"

#include <algorithm>

#include "core/events.h"
#include "game/game_session.h"
#include "game/scene_drawing.h"
#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"
#include "gfx/scene_view.h"

namespace fc {

namespace {
// Every this many updates the scenery is drawn whole (over itself, which
// changes nothing), so that a write into the world that went unrecorded
// is drawn over at least that often.
constexpr uint32_t kWholeDrawEvery = 16;
}  // namespace

APFrontObj::APFrontObj(uint32_t placeCount, const ImageObjOptions& options)
    : APImageObj(options), places_(placeCount), itemCount_(options.frameCount) {
  AttachToWorld(*this);
}

bool APFrontObj::AddPicture(uint32_t frames, COLORREF keyColour, const char* picture, uint8_t transparentFlag) {
  // A failed load returns before itemCount_ grows, so no item is counted for a missing strip.
  if (!LoadStrip(frames, keyColour, picture, transparentFlag)) return false;
  ++itemCount_;
  return true;
}

void APFrontObj::SetPlace(uint32_t item, uint32_t atX, uint32_t atY) {
  if (item >= places_.size()) return;
  places_[item] = {atX, atY};
  if (item < drawn_.size()) drawn_[item] = DrawnItem{};
  mustRestore_ = true;
}

bool APFrontObj::Reset() {
  ClearDrawnMarks(*this);
  drawn_.assign(drawn_.size(), DrawnItem{});
  restoreKept_ = updatedSinceRestore_ = false;
  return true;
}

APFrontObj::ViewAt APFrontObj::CurrentView() {
  const SceneView& v = BoundGfx().scene;
  return ViewAt{v.World, v.CameraX, v.CameraY, v.ViewWidth, v.ViewHeight};
}

uint32_t APFrontObj::RestoreDrawn() {
  // Kept only by the first restore after an update of an earlier frame,
  // with the view where it was then.
  const bool keep = ChangedColumnsOnly() && updatedSinceRestore_ && !mustRestore_ &&
                    FrameWaitCount() != updatedInFrame_ && CurrentView() == updatedView_;
  updatedSinceRestore_ = false;
  restoreKept_ = keep;
  if (keep) return stripCount;
  mustRestore_ = false;
  drawn_.assign(drawn_.size(), DrawnItem{});
  return APImageObj::RestoreDrawn();
}

APFrontObj::DrawnItem APFrontObj::Placed() const {
  return DrawnItem{BoundGfx().scene.World, strip,        frame, targetAddress, skipX, skipY,
                   visibleWidth & ~1u,     visibleHeight};
}

int APFrontObj::Update(int, int) {
  if (drawn_.size() < places_.size()) drawn_.resize(places_.size());
  const bool drawWhole = ++updates_ % kWholeDrawEvery == 0;
  const uint64_t since = drawnAt_;
  uint32_t s = 0;
  uint32_t f = 0;
  for (uint32_t i = 0; i < itemCount_ && i < places_.size() && s < stripCount; ++i) {
    SelectFrame(s, f);
    x = places_[i].x;
    y = places_[i].y;
    if (ClipToView()) {
      const DrawnItem placed = Placed();
      if (restoreKept_ && placed == drawn_[i] && !drawWhole)
        DrawWrittenOver(since);
      else
        Draw();
      MarkDrawn();
      drawn_[i] = placed;
    } else {
      drawn_[i] = DrawnItem{};
    }
    if (f + 1 >= strips[s].frameCount) {
      ++s;
      f = 0;
    } else {
      ++f;
    }
  }
  drawnAt_ = PixelWriteCount();
  updatedInFrame_ = FrameWaitCount();
  updatedView_ = CurrentView();
  updatedSinceRestore_ = true;
  restoreKept_ = false;
  return 1;
}

void APFrontObj::DrawWrittenOver(uint64_t since) {
  const Framebuffer* world = BoundGfx().scene.World;
  const DisplaySurface* surface = world ? ImageSurface(world->image) : nullptr;
  const uint32_t width = visibleWidth & ~1u;
  if (!surface || !world->pixels || !targetAddress || width == 0 || world->width == 0) return;
  // Where the visible part lies in the world buffer.
  const uint64_t at = uint64_t(targetAddress - world->pixels);
  const int left = int(at % world->width), top = int(at / world->width);
  pixels = DOB_ImageLock(image);
  frameAddress = PixelAddress(pixels, uint64_t(frame) * frameWidth);
  uint16_t* source = PixelAddress(frameAddress, uint64_t(pitchPixels) * skipY + skipX);
  // Rows in runs with the same written blocks, each block run one copy;
  // the columns widen to whole pixel pairs of the frame, as a whole draw
  // copies.
  const int block = surface->ColumnBlock();
  const uint64_t mine = BlocksCovering(left, left + int(width), block);
  auto drawRows = [&](uint32_t first, uint32_t rows, uint64_t blocks) {
    ForEachBlockRun(blocks, block, surface->Width(), [&](int l, int r) {
      const uint32_t from = uint32_t(std::max(l - left, 0)) & ~1u;
      const uint32_t to = std::min((uint32_t(std::max(r - left, 0)) + 1) & ~1u, width);
      if (from >= to) return;
      const uint16_t* s = PixelAddress(source, uint64_t(pitchPixels) * first + from);
      uint16_t* d = PixelAddress(targetAddress, uint64_t(targetPitchPixels) * first + from);
      if (transparent)
        DOB_BlitRaw(s, pitch, d, targetPitch, to - from, rows, key, 0);
      else
        DOB_CopyRaw(s, pitch, d, targetPitch, to - from, rows);
    });
  };
  uint32_t runStart = 0;
  uint64_t runBlocks = 0;
  for (uint32_t row = 0; row <= visibleHeight; ++row) {
    uint64_t blocks = 0;
    if (row < visibleHeight && top + int(row) < surface->Height())
      blocks = surface->BlocksWrittenSince(top + int(row), since) & mine;
    if (row < visibleHeight && blocks == runBlocks) continue;
    if (runBlocks != 0) drawRows(runStart, row - runStart, runBlocks);
    runStart = row;
    runBlocks = blocks;
  }
  DOB_ImageUnlock(image);
}

namespace {
struct SceneryItem {
  const char* picture;
  uint32_t x, y;
};
struct Scenery {
  uint32_t level;
  uint32_t count;
  SceneryItem items[2];
};
const Scenery kScenery[] = {
    {1, 2, {{"data/bush1.tga", 620, 470}, {"data/grass1.tga", 0, 535}}},
    {6, 1, {{"data/cactus6.tga", 700, 103}, {nullptr, 0, 0}}},
    {7, 2, {{"data/bush7_1.tga", 100, 502}, {"data/bush7_2.tga", 800, 494}}},
};
}  // namespace

std::vector<std::string> FrontPicturesForLevel(uint32_t level) {
  std::vector<std::string> names;
  for (const Scenery& sc : kScenery) {
    if (sc.level != level) continue;
    for (uint32_t i = 0; i < sc.count; ++i) names.emplace_back(sc.items[i].picture);
  }
  return names;
}

std::unique_ptr<APFrontObj> BuildFrontForLevel(uint32_t level) {
  for (const Scenery& sc : kScenery) {
    if (sc.level != level) continue;
    auto front =
        std::make_unique<APFrontObj>(sc.count, ImageObjOptions{.capacity = sc.count, .imageName = sc.items[0].picture});
    for (uint32_t i = 1; i < sc.count; ++i) front->AddPicture(1, kKeyMagenta, sc.items[i].picture, 1);
    for (uint32_t i = 0; i < sc.count; ++i) front->SetPlace(i, sc.items[i].x, sc.items[i].y);
    return front;
  }
  return nullptr;
}

APOtherImgObj::APOtherImgObj(const ImageObjOptions& options) : APImageObj(options) {
  // Never drawn by itself: its pictures are lent to the butterflies.
  worldMode = 0;
  LoadStrip(2, kKeyMagenta, "data/btrfly_mark.tga", 1);
}

}  // namespace fc
