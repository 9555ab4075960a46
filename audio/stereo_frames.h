// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Interleaved stereo float blocks, two samples a frame (left first), as the
// mixer, the music and the output limiter pass them on the audio thread.
// Frame counts are ints; the offsets are taken in pointer width so that no
// product of a count is formed in int.
#pragma once

#include <cstddef>

namespace fc {

inline float* FrameAt(float* stereo, int frame) { return stereo + 2 * static_cast<std::ptrdiff_t>(frame); }
inline const float* FrameAt(const float* stereo, int frame) { return stereo + 2 * static_cast<std::ptrdiff_t>(frame); }

}  // namespace fc
