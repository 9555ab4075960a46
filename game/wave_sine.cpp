// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/wave_sine.h"

#include <algorithm>

namespace fc {

double WaveSine(uint32_t along) {
  const int32_t signedAlong = static_cast<int32_t>(along);
  const int32_t k = std::clamp(signedAlong, -kWaveSineBelow, kWaveSineAbove - 1);
  return kWaveSineTable[k + kWaveSineBelow];
}

}  // namespace fc
