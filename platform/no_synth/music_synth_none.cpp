// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesiser's calls in a build without FluidSynth (FC_FLUIDSYNTH off):
// there is none, so the music worker plays the recordings shipped with the
// game (audio/ogg_tune.h) and nothing asks for a soundfont.
#include "platform/music_synth.h"

namespace fc {

bool MusicSynthBuiltIn() { return false; }

bool HaveSoundfont() { return false; }

std::unique_ptr<MusicSynth> OpenMusicSynth(int, SampleLoading, const MusicSynthOptions&) { return nullptr; }

std::string MusicSynthIdentity(int sampleRate, const MusicSynthOptions&) {
  return "no synthesiser; rate " + std::to_string(sampleRate);
}

std::string SoundfontIdentity() { return std::string(); }

}  // namespace fc
