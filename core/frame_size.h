// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The size of the game's frame in pixels: the back buffer, the screens
// drawn into it and the window's unscaled client area. Any thread.
#pragma once

namespace fc {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 480;

}  // namespace fc
