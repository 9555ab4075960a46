// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The DOB_Sound family: the game's sound effects and level loops, each a
// decoded Ogg Vorbis data block played by its own voice of the mixer, and
// the start and end of the whole sound device (which also carries the
// music, audio/music.h).
//
// The game thread calls DOB_SoundInit once at its start (after setting the
// engine-running flag) and DOB_SoundShutdown in the engine shutdown (after
// clearing it; the window thread may run that shutdown instead). All other
// calls come from the game thread. Every call holds the audio lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "res/data_blocks.h"

namespace fc {

class MusicSynth;
class Mixer;

// Opens the audio device and the music synthesiser. 0 when sound and music
// are both ready, -1 otherwise (-1 also while the engine is not running).
// Without a device the game runs silent, with one line on stderr; without a
// soundfont it runs without music, with one line on stderr.
int DOB_SoundInit();

// Clears the sound-enabled flag, closes the device and releases every
// sound. Does not check the engine-running flag. The tunes stay loaded but
// fall silent with the device. 0.
int DOB_SoundShutdown();

// The rest does nothing and returns 0 (DOB_SoundLoad: -1) while the engine
// is not running or sound is disabled.

// Decodes the data block (resource lookup only: no disk file) into a new
// sound, stopped and silent until its volume is set. -1 when the block is
// missing; raises FatalError for a block that is not Ogg Vorbis or holds
// no samples.
int DOB_SoundLoad(const std::string& name);
// 1, also for an invalid handle.
int DOB_SoundRelease(int handle);
// 1 when playing was started (a sound that is playing goes on unchanged);
// 0 for an invalid handle.
int DOB_SoundPlay(int handle);
// Stops and rewinds. 1, or 0 for an invalid handle.
int DOB_SoundStop(int handle);
// Every later play of this sound loops until it is stopped; it stays so
// until the sound is released. 1, or 0 for an invalid handle.
int DOB_SoundSetLooping(int handle);
// DOB_SoundStop on every sound. 1.
int DOB_SoundStopAll();
// 255 full volume ... 1 at -49.8 dB, 0 silent. 1, or 0 for an invalid handle.
int DOB_SoundSetVolume(int handle, uint8_t volume);
// Plays at multiplier x 22000 Hz (truncated); 0 is the sound's own
// 22050 Hz. A rate outside 100..200000 Hz is ignored. 1, or 0 for an
// invalid handle.
int DOB_SoundSetSpeed(int handle, float multiplier);

// ---- for tests and tools ----

// Sound and music without a device: the caller pulls the mix with
// SoundRenderOffline at `rate`. `synth` is the music synthesiser (null: no
// music). Same result as DOB_SoundInit. Undone by DOB_SoundShutdown.
int SoundInitOffline(int rate, std::unique_ptr<MusicSynth> synth);
// Writes the next `frames` interleaved stereo frames of the offline mix.
void SoundRenderOffline(float* stereo, int frames);

// The mixer of the running sound device (null when disabled), and the
// mixer voice of a sound handle (-1 when invalid); for inspecting state.
Mixer* SoundMixer();
int SoundHandleVoice(int handle);
// Slots of the sound table (it grows by 50).
size_t SoundTableCapacity();
// The device's rate and buffer length in frames (0 when there is none).
int SoundDeviceRate();
int SoundDeviceBufferFrames();

// Where DOB_SoundLoad finds its blocks (FindDataBlock unless replaced);
// null puts FindDataBlock back.
using SoundBlockFinder = bool (*)(const std::string& resourceName, DataBlockView& out);
void SetSoundBlockFinder(SoundBlockFinder finder);
// Looks a block up where DOB_SoundLoad does (the music worker finds the
// tunes' recordings there too). Any thread.
bool FindSoundBlock(const std::string& resourceName, DataBlockView& out);

}  // namespace fc
