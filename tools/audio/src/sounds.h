// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sound blocks: one-shot effects and the ten level loops.
#pragma once

#include <string>
#include <vector>

#include "dsp.h"

namespace fca {

struct SoundBlock {
    std::string file;  // relative to the data root, e.g. "data/sound/addcoin.aif"
    Buffer pcm;        // mono, kRate, finished (levels set, edges clean)
    float quality;     // Vorbis VBR quality
    bool loop;         // true for the level loops (no edge fades)
};

std::vector<SoundBlock> makeEffects();
std::vector<SoundBlock> makeLevelLoops();

}  // namespace fca
