// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/scene_drawing.h"

#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"

namespace fc {

void AttachToWorld(APImageObj& object) {
  if (Framebuffer* world = BoundGfx().scene.World) object.SetTarget(world->pixels, world->pitch);
}

void ClearDrawnMarks(APImageObj& object) {
  for (uint32_t i = 0; i < object.stripCount; ++i) object.strips[i].drawnMark = 0;
  object.drawnCopy = 0;
}

void DrawInView(APImageObj& object, uint32_t strip, uint32_t frame, int32_t x, int32_t y, bool mark) {
  if (!object.SelectFrame(strip, frame)) return;
  const SceneView& view = BoundGfx().scene;
  // Cut to the view so the restore rectangle never reaches past it.
  int64_t left = x, top = y;
  int64_t right = left + object.frameWidth, bottom = top + object.frameHeight;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > int64_t(view.ViewWidth)) right = view.ViewWidth;
  if (bottom > int64_t(view.ViewHeight)) bottom = view.ViewHeight;
  if (right <= left || bottom <= top) return;
  object.skipX = uint32_t(left - x);
  object.skipY = uint32_t(top - y);
  object.destX = uint32_t(left);
  object.destY = uint32_t(top);
  object.visibleWidth = uint32_t(right - left);
  object.visibleHeight = uint32_t(bottom - top);
  object.x = view.CameraX + object.destX;
  object.y = view.CameraY + object.destY;
  object.PlaceInTarget();
  object.Draw();
  if (mark) object.MarkDrawn();
}

void RemoveStrip(APImageObj& object, uint32_t strip) {
  // Removing a strip from the middle would shift the fixed indices of those behind it.
  if (object.stripCount == 0 || strip + 1 != object.stripCount) return;
  ImageStrip& s = object.strips[strip];
  if (s.owned && s.image > 0) DOB_ImageRelease(s.image);
  s = ImageStrip{};
  --object.stripCount;
  // The selection may have been the dropped strip, so it falls back to the first.
  if (object.strip >= object.stripCount) object.SelectFrame(0, 0);
}

}  // namespace fc
