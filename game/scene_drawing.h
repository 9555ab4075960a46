// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Small drawing steps the menu, the messages and the scenery share on top of
// APImageObj: pointing an object at the world buffer, clearing its drawn
// marks, drawing a frame at a place given relative to the view, and dropping
// a strip. Game thread only.
#pragma once

#include <cstdint>

#include "gfx/image_obj.h"

namespace fc {

// World mode into the current world buffer (its own pitch), if there is one.
void AttachToWorld(APImageObj& object);
void ClearDrawnMarks(APImageObj& object);
// Selects the frame and draws it with its top-left at (x, y) of the view,
// cut to the view; with mark, the strip is restored at the next erase.
void DrawInView(APImageObj& object, uint32_t strip, uint32_t frame, int32_t x, int32_t y, bool mark);
// Drops the strip (only the last one may go) and releases its picture.
void RemoveStrip(APImageObj& object, uint32_t strip);

}  // namespace fc
