// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The one sound device of the process as the sound and music families share
// it: the audio lock, the two enabled flags, the output device and the
// mixer. Internal to audio/; game code uses audio/sound.h and audio/music.h.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "audio/mixer.h"
#include "core/ranked_mutex.h"
#include "platform/audio_device.h"

namespace fc {

class MusicSynth;

struct AudioState {
  // The audio lock: every DOB_Sound and DOB_Music call holds it for its
  // whole run. The audio callback never takes it.
  RankedMutex lock{LockRank::Audio, "audio lock"};
  std::atomic<bool> soundEnabled{false};
  std::atomic<bool> musicEnabled{false};
  std::unique_ptr<AudioDevice> device;
  std::unique_ptr<Mixer> mixer;
  // What the device callback renders into; null while there is none.
  std::atomic<Mixer*> liveMixer{nullptr};
};

AudioState& Audio();

// Music side of the sound initialisation (audio/music.cpp), called with the
// audio lock held and no renders running. Attaches the music to the mixer:
// `synth`, when given (tests), rendered inline by the mixer; else, when
// `openSynth`, FluidSynth on the music worker, which loads the soundfont
// while the game goes on and keeps a few device buffers (`bufferFrames`
// each) ready. A second initialisation at the same rate keeps the loaded
// synthesiser. True when music is to be had (for the worker: a soundfont
// was found; should loading it fail, the music stays silent).
bool MusicDeviceAttach(Mixer& mixer, std::unique_ptr<MusicSynth> synth, bool openSynth, int bufferFrames);
// The worker stops (it may be opening the synthesiser, which asks SDL's
// audio for its devices): done before the audio device closes, so that no
// thread is inside SDL's audio while it shuts down.
void MusicWorkerStop();
// The mixer is going away: the worker stops, nothing is current or
// sounding any more. The synthesiser and the tunes stay for the run.
void MusicDeviceDetach();

}  // namespace fc
