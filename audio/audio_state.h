// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound device as the sound and music families share it: the audio
// lock, the two enabled flags, the output device and the mixer. The engine
// owner (game/engine_owner.h) holds one and binds it before the threads
// start; before any is bound the process's default state answers. Internal
// to audio/; game code uses audio/sound.h and audio/music.h.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "audio/mixer.h"
#include "core/engine.h"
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

// Binds the state every DOB_Sound and DOB_Music call uses from now on
// (nullptr: the default one). Call it while no other thread of the engine
// runs and with the sound shut down in the state bound before.
void BindAudio(AudioState* state);
AudioState& BoundAudio();

// The start every DOB_Sound and DOB_Music call shares: `neutral` comes back
// at once while the engine is stopped; otherwise the audio lock is taken
// and, when `ready` says the device is usable, `call` runs under it.
template <typename Ready, typename Call>
int UnderAudioLock(int neutral, Ready ready, Call call) {
  if (!EngineRunning()) return neutral;
  AudioState& a = BoundAudio();
  std::lock_guard<RankedMutex> lock(a.lock);
  if (!ready(a)) return neutral;
  return call(a);
}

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
