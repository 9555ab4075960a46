// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Sounds decoded ahead (core/decode_ahead.h), so that building a level finds
// its sounds ready: the level lifecycle names the next level's sound files
// while the player is still elsewhere, and DOB_SoundLoad takes the prepared
// samples in place of decoding them (the same samples, the same handles).
// Game thread calls; the worker takes no lock but its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/pcm_block.h"

namespace fc {

// Decodes these sound blocks ahead; prepared sounds the list leaves out are
// freed.
void PreloadSounds(const std::vector<std::string>& names);
// The prepared samples of that name (waiting while they are being decoded),
// or null: none asked for, not begun, or not decodable. Taken once.
std::shared_ptr<PcmBlock> TakePreloadedSound(const std::string& name);
// Waits until the worker has nothing left to decode.
void WaitForSoundPreload();
// Frees every prepared sound and ends the worker (engine shutdown).
void StopSoundPreload();

}  // namespace fc
