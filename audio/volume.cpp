// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/volume.h"

#include <cmath>

namespace fc {

namespace {
int ScaledAttenuation(int volume) {
  // C++ integer division rounds toward zero, as the table needs.
  return ((volume - 255) * 5000) / 255;
}
}  // namespace

int SoundVolumeToCentibels(int volume) {
  // Only the low byte counts: 256 is taken as 0 and -1 as 255.
  volume &= 0xFF;
  if (volume == 255) return 0;
  if (volume == 0) return -10000;
  return ScaledAttenuation(volume);
}

int MusicVolumeToCentibels(int volume) {
  volume &= 0xFF;
  if (volume == 255) return 0;
  if (volume == 0) return -5000;
  return ScaledAttenuation(volume);
}

float CentibelsToGain(int centibels) {
  if (centibels <= -10000) return 0.0f;
  if (centibels >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, centibels / 2000.0));
}

}  // namespace fc
