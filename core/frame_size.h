// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The size of the game's frame in pixels: the back buffer, the screens
// drawn into it and the window's unscaled client area. Any thread.
#pragma once

#include <cstddef>

namespace fc {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 480;
// The frame's pixel count, as a size for buffers and indexes.
inline constexpr size_t kFramePixels = size_t{kFrameWidth} * size_t{kFrameHeight};

}  // namespace fc
