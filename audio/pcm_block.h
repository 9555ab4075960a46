// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A decoded sound: mono 16-bit samples at their own rate, made by the Ogg
// decoder on the game thread and read, never changed, by the mixer on the
// audio thread.
#pragma once

#include <cstdint>
#include <vector>

namespace fc {

// The rate of every sound of the game's own data.
constexpr int kSoundRate = 22050;

struct PcmBlock {
  std::vector<int16_t> samples;  // one channel
  int rate = kSoundRate;         // the sound's own rate in Hz
  int sourceChannels = 1;        // channels of the data before the downmix
};

}  // namespace fc
