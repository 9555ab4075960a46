// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes a whole Ogg Vorbis data block into a PcmBlock when a sound is
// loaded (game thread), reading the block in place through the Vorbis file
// of platform/vorbis_file.h.
//
// Sounds of the game's own data are mono 22050 Hz. Anything else is still
// played: more channels are mixed down to one (their average), and the
// sound keeps its own sample rate, which then stands where 22050 Hz stands
// for the game's sounds, so it plays at its own pitch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/pcm_block.h"

namespace fc {

// Raises FatalError "Error in open Vorbis File: ov_open_callbacks function."
// when vorbisfile cannot open the block, and "Error in decoding OGG FILE"
// when it holds no samples.
std::shared_ptr<PcmBlock> DecodeOggBlock(const uint8_t* data, size_t size);

}  // namespace fc
