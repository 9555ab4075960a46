// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's volume byte (0..255) as an attenuation in hundredths of a
// decibel, and that attenuation as a linear gain. Used by the sound and music
// families on the game thread; pure functions.
#pragma once

namespace fc {

// Attenuation of a sound: 255 gives 0, 0 gives -10000 (silence), any other
// v gives ((v - 255) * 5000) / 255, rounded toward zero (1 gives -4980).
int SoundVolumeToCentibels(int volume);

// The same for a tune, except that 0 gives -5000: a tune at volume 0 is
// very quiet, not silent.
int MusicVolumeToCentibels(int volume);

// 10^(cB / 2000); -10000 and below are silence (exactly 0).
float CentibelsToGain(int centibels);

}  // namespace fc
