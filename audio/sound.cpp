// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/engine.h"
#include "audio/audio_state.h"
#include "core/handle_table.h"
#include "audio/ogg_decoder.h"
#include "audio/sound_preload.h"
#include "audio/volume.h"
#include "platform/music_synth.h"

namespace fc {

namespace {
std::atomic<AudioState*> g_bound{nullptr};
}  // namespace

void BindAudio(AudioState* state) { g_bound.store(state, std::memory_order_release); }

AudioState& BoundAudio() {
  AudioState* state = g_bound.load(std::memory_order_acquire);
  if (state) return *state;
  static AudioState fallback;
  return fallback;
}

namespace {

// One loaded sound: its decoded samples, shared with the mixer voice that
// plays them. Destroying it stops the voice and gives it back.
class CSound {
 public:
  // The voice must already be attached to this same mixer, since the destructor gives it back
  // there. The mixer is held by reference and must outlive the sound.
  CSound(Mixer& mixer, std::shared_ptr<const PcmBlock> pcm, int voice)
      : mixer_(mixer), pcm_(std::move(pcm)), voice_(voice) {}
  virtual ~CSound() { mixer_.DetachVoice(voice_); }
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  int Voice() const { return voice_; }

 private:
  Mixer& mixer_;
  std::shared_ptr<const PcmBlock> pcm_;
  int voice_;
};

struct SoundEntry {
  std::unique_ptr<CSound> sound;
  // Kept here and handed to the mixer at each play, so setting it does not touch a play already
  // under way.
  bool looping = false;
  std::string name = "SOUND NO NAME";
};

SoundHandleTable<SoundEntry>& Table() {
  static SoundHandleTable<SoundEntry> table;
  return table;
}

// Null selects FindDataBlock. Atomic because it is set and read without a common lock.
std::atomic<SoundBlockFinder> g_finder{nullptr};

// New sounds start at volume 0: silent until the game sets a volume.
constexpr int kDefaultVolume = 0;

// The platform's playback rate limits; a rate outside them is refused and
// the sound keeps its old one.
constexpr double kMinRateHz = 100.0;
constexpr double kMaxRateHz = 200000.0;

// Called by the device, and must not wait for the audio lock: TearDownLocked holds that lock while
// it waits for a running callback to end. With no live mixer the buffer is still filled, with
// zeros, two floats per frame.
void DeviceCallback(void* user, float* stereo, int frames) {
  auto* state = static_cast<AudioState*>(user);
  Mixer* mixer = state->liveMixer.load(std::memory_order_acquire);
  if (mixer) mixer->Render(stereo, frames);
  else std::memset(stereo, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
}

// Both need the lock held; the device must already be closed.
void ReleaseAllSounds() { Table().Clear(); }

void TearDownLocked(AudioState& a) {
  a.soundEnabled.store(false);
  if (a.device && a.mixer) {
    // Let the fade reach the speakers: two buffers and the fade itself.
    a.mixer->FadeOut();
    const int bufferMs = 1000 * a.device->BufferFrames() / std::max(1, a.device->SampleRate());
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * bufferMs + 15));
  }
  a.liveMixer.store(nullptr, std::memory_order_release);
  MusicWorkerStop();
  a.device.reset();  // waits for a callback in progress
  if (AudioDevice::CallbackStuck()) {
    // The stuck callback may still read the mixer, its sounds and the
    // music; all of it stays until the process ends (shortly).
    (void)a.mixer.release();
    return;
  }
  ReleaseAllSounds();
  MusicDeviceDetach();
  a.mixer.reset();
}

// Sound first: without it there is nothing for the music to play through.
int FinishInit(AudioState& a, std::unique_ptr<MusicSynth> synth, bool openSynth, int bufferFrames) {
  // Sound stays enabled even if the music cannot be attached, so a result of -1 from here still
  // leaves working sound effects.
  a.soundEnabled.store(true);
  const bool music = MusicDeviceAttach(*a.mixer, std::move(synth), openSynth, bufferFrames);
  a.musicEnabled.store(music);
  return music ? 0 : -1;
}

// Needs the lock held. Null covers both an unknown handle and an entry without a sound, so callers
// need one test only.
SoundEntry* Entry(int handle) {
  SoundEntry* e = Table().Get(handle);
  return e && e->sound ? e : nullptr;
}

bool SoundOn(const AudioState& a) { return a.soundEnabled.load(); }

// A call on one loaded sound: 0, and nothing done, while the engine is
// stopped, the sound is off or the handle names no sound.
template <typename Call>
int WithSound(int handle, Call call) {
  return UnderAudioLock(0, SoundOn, [&](AudioState& a) {
    SoundEntry* e = Entry(handle);
    return e ? call(a, *e) : 0;
  });
}

}  // namespace

int DOB_SoundInit() {
  if (!EngineRunning()) return -1;
  AudioState& a = BoundAudio();
  std::lock_guard<RankedMutex> lock(a.lock);
  TearDownLocked(a);
  std::string error;
  a.device = AudioDevice::Open(&DeviceCallback, &a, error);
  if (!a.device) {
    WarnLine("flitcatch: no audio device (%s); the game runs without sound", error.c_str());
    return -1;
  }
  a.mixer = std::make_unique<Mixer>(a.device->SampleRate());
  LogLine("sound: %s, %d Hz, %d frames per buffer", a.device->DriverName().c_str(),
          a.device->SampleRate(), a.device->BufferFrames());
  const int result = FinishInit(a, nullptr, true, a.device->BufferFrames());
  a.liveMixer.store(a.mixer.get(), std::memory_order_release);
  a.device->Start();
  return result;
}

int SoundInitOffline(int rate, std::unique_ptr<MusicSynth> synth) {
  if (!EngineRunning()) return -1;
  AudioState& a = BoundAudio();
  std::lock_guard<RankedMutex> lock(a.lock);
  TearDownLocked(a);
  a.mixer = std::make_unique<Mixer>(rate);
  return FinishInit(a, std::move(synth), false, 0);
}

void SoundRenderOffline(float* stereo, int frames) {
  AudioState& a = BoundAudio();
  if (a.mixer && !a.device) a.mixer->Render(stereo, frames);
  else std::memset(stereo, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
}

int DOB_SoundShutdown() {
  AudioState& a = BoundAudio();
  // This may run on the window thread after the game thread was stopped
  // while it held the lock; then only the device is closed and the tables
  // are left to the end of the process.
  std::unique_lock<RankedMutex> lock(a.lock, std::defer_lock);
  for (int waited = 0; !lock.try_lock(); ++waited) {
    if (waited == 500) {
      a.soundEnabled.store(false);
      a.liveMixer.store(nullptr, std::memory_order_release);
      a.device.reset();
      if (AudioDevice::CallbackStuck()) (void)a.mixer.release();
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  TearDownLocked(a);
  return 0;
}

int DOB_SoundLoad(const std::string& name) {
  if (!EngineRunning()) return -1;
  // Taken before the lock: it may wait for the worker to finish it.
  std::shared_ptr<PcmBlock> pcm = TakePreloadedSound(name);
  AudioState& a = BoundAudio();
  std::lock_guard<RankedMutex> lock(a.lock);
  if (!a.soundEnabled.load() || !a.mixer) return -1;
  DataBlockView block;
  if (!FindSoundBlock(ToResourceName(name), block)) return -1;
  if (!pcm) pcm = DecodeOggBlock(block.data, block.size);
  const int voice = a.mixer->AttachVoice(pcm);
  if (voice < 0) return -1;
  auto entry = std::make_unique<SoundEntry>();
  entry->sound = std::make_unique<CSound>(*a.mixer, std::move(pcm), voice);
  const int handle = Table().Add(std::move(entry));
  a.mixer->SetGain(voice, CentibelsToGain(SoundVolumeToCentibels(kDefaultVolume)));
  return handle;
}

int DOB_SoundRelease(int handle) {
  return UnderAudioLock(0, SoundOn, [&](AudioState&) {
    if (Entry(handle)) Table().Remove(handle);
    return 1;
  });
}

int DOB_SoundPlay(int handle) {
  return WithSound(handle, [&](AudioState& a, SoundEntry& e) {
    a.mixer->Play(e.sound->Voice(), e.looping);
    return 1;
  });
}

int DOB_SoundStop(int handle) {
  return WithSound(handle, [&](AudioState& a, SoundEntry& e) {
    a.mixer->Stop(e.sound->Voice());
    return 1;
  });
}

int DOB_SoundSetLooping(int handle) {
  return WithSound(handle, [](AudioState&, SoundEntry& e) {
    e.looping = true;
    return 1;
  });
}

int DOB_SoundStopAll() {
  return UnderAudioLock(0, SoundOn, [](AudioState& a) {
    Table().ForEach([&](int, SoundEntry& e) {
      if (e.sound) a.mixer->Stop(e.sound->Voice());
    });
    return 1;
  });
}

int DOB_SoundSetVolume(int handle, uint8_t volume) {
  return WithSound(handle, [&](AudioState& a, SoundEntry& e) {
    a.mixer->SetGain(e.sound->Voice(), CentibelsToGain(SoundVolumeToCentibels(volume)));
    return 1;
  });
}

int DOB_SoundSetSpeed(int handle, float multiplier) {
  return WithSound(handle, [&](AudioState& a, SoundEntry& e) {
    const double hz = std::trunc(static_cast<double>(multiplier) * 22000.0);
    if (hz == 0.0) {
      a.mixer->SetRate(e.sound->Voice(), 0);
    } else if (hz >= kMinRateHz && hz <= kMaxRateHz) {
      a.mixer->SetRate(e.sound->Voice(), static_cast<uint32_t>(hz));
    }
    return 1;
  });
}

Mixer* SoundMixer() { return BoundAudio().mixer.get(); }

int SoundHandleVoice(int handle) {
  std::lock_guard<RankedMutex> lock(BoundAudio().lock);
  SoundEntry* e = Entry(handle);
  return e ? e->sound->Voice() : -1;
}

size_t SoundTableCapacity() {
  std::lock_guard<RankedMutex> lock(BoundAudio().lock);
  return Table().Capacity();
}

int SoundDeviceRate() {
  AudioState& a = BoundAudio();
  std::lock_guard<RankedMutex> lock(a.lock);
  return a.device ? a.device->SampleRate() : 0;
}

int SoundDeviceBufferFrames() {
  AudioState& a = BoundAudio();
  std::lock_guard<RankedMutex> lock(a.lock);
  return a.device ? a.device->BufferFrames() : 0;
}

void SetSoundBlockFinder(SoundBlockFinder finder) { g_finder.store(finder); }

bool FindSoundBlock(const std::string& resourceName, DataBlockView& out) {
  const SoundBlockFinder finder = g_finder.load();
  return finder ? finder(resourceName, out) : FindDataBlock(resourceName, out);
}

}  // namespace fc
