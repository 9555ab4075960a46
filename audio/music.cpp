// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/music.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/disk_file.h"
#include "core/engine.h"
#include "audio/audio_state.h"
#include "core/handle_table.h"
#include "audio/midi_file.h"
#include "audio/music_stream.h"
#include "audio/sound.h"
#include "audio/volume.h"
#include "platform/music_synth.h"
#include "platform/user_dirs.h"
#include "res/data_blocks.h"

namespace fc {

namespace {

struct TuneEntry {
  std::string name = "SOUND NO NAME";
  int centibels = -5000;
  std::unique_ptr<CMusicSegment> segment;
};

struct MusicState {
  std::unique_ptr<MusicStream> stream;
  SoundHandleTable<TuneEntry> table;
  int current = -1;
};

MusicState& Music() {
  // Never destroyed: a device or worker left running at exit may still
  // render while the statics are torn down.
  static MusicState* const state = new MusicState;
  return *state;
}

// The device keeps this many of its buffers of music ready, and a sixth
// of a second at least, so that the music worker wakes a dozen times a
// second (a tune's start and stop wait for a beat in any case).
constexpr int kBuffersAhead = 3;
constexpr int kAheadPerSecond = 6;

std::unique_ptr<MusicSynth> OpenFluidSynth(int rate) { return OpenMusicSynth(rate); }

// Where the tunes' recordings are kept, and for which synthesiser and
// soundfont; empty (the tunes play live) when FLITCATCH_MUSIC_CACHE is 0 or
// there is no folder for them. With no soundfont found, the recordings made
// with any are played.
MusicStream::Recordings RecordingsFor(int rate) {
  const char* wanted = std::getenv("FLITCATCH_MUSIC_CACHE");
  if (wanted && std::strcmp(wanted, "0") == 0) {
    LogLine("music: played live (FLITCATCH_MUSIC_CACHE=0)");
    return {};
  }
  MusicStream::Recordings recordings{MakeUserFolder(UserCacheHome(), "flitcatch/music"), MusicSynthIdentity(rate),
                                     SoundfontIdentity()};
  if (recordings.folder.empty()) {
    LogLine("music: no folder for recordings; played live");
    return {};
  }
  LogLine("music: recordings in %s%s", recordings.folder.c_str(),
          recordings.soundfont.empty() ? " (no soundfont: only those made before play)" : "");
  return recordings;
}

// New tunes start at volume 0 until LoadTunes sets theirs.
constexpr int kDefaultVolume = 0;

// Asked only under UnderAudioLock, which has found the engine running.
bool Ready(const AudioState& a) { return a.soundEnabled.load() && a.musicEnabled.load() && a.mixer; }

TuneEntry* Entry(int handle) {
  TuneEntry* e = Music().table.Get(handle);
  return e && e->segment ? e : nullptr;
}

// Our tunes are a few kilobytes; a file in the working folder far larger
// than any tune is not one, and a FIFO or /dev/zero in its place must
// neither hold the game nor fill its memory.
constexpr size_t kTuneFileMaxBytes = 4u << 20;

bool ReadTuneFile(const std::string& name, std::unique_ptr<char[]>& out, size_t& size) {
  std::string path = "./" + name;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return ReadDiskFile(path, kTuneFileMaxBytes, out, size) == DiskFileStatus::Ok;
}

// A parsed tune into the table under the name it was loaded as, its
// instruments read now (before it can ever be played). Its handle.
int AddTune(std::shared_ptr<MidiTune> tune, const std::string& name) {
  tune->source = name;
  auto entry = std::make_unique<TuneEntry>();
  entry->segment = std::make_unique<CMusicSegment>(std::move(tune));
  entry->centibels = MusicVolumeToCentibels(kDefaultVolume);
  const MidiTune* parsed = entry->segment->Tune();
  const int handle = Music().table.Add(std::move(entry));
  if (handle > 0 && Music().stream) Music().stream->Prepare(parsed);
  return handle;
}

void StopCurrentLocked(AudioState& a, MusicState& m) {
  if (m.current == -1) return;
  if (TuneEntry* e = Entry(m.current)) a.mixer->StopTune(e->segment->Tune());
  m.current = -1;
}

}  // namespace

bool MusicDeviceAttach(Mixer& mixer, std::unique_ptr<MusicSynth> synth, bool openSynth, int bufferFrames) {
  MusicState& m = Music();
  m.current = -1;
  const int rate = mixer.DeviceRate();
  bool fresh = false;
  if (synth) {
    m.stream = std::make_unique<MusicStream>(rate, std::move(synth));
    fresh = true;
  } else if (!openSynth) {
    m.stream.reset();
  } else if (!MusicSynthBuiltIn()) {
    // Without a synthesiser the tunes play from the recordings that came
    // with the game.
    if (!m.stream || !m.stream->Threaded() || m.stream->Rate() != rate) {
      const int ahead = std::max(kBuffersAhead * std::max(bufferFrames, 1), rate / kAheadPerSecond);
      MusicStream::Recordings shipped;
      shipped.blocks = &FindSoundBlock;
      m.stream = std::make_unique<MusicStream>(rate, &OpenFluidSynth, ahead, std::move(shipped));
      fresh = true;
    }
  } else if (!m.stream || !m.stream->Threaded() || m.stream->Rate() != rate) {
    // The soundfont takes a while to load; a second initialisation at the
    // same rate keeps the synthesiser it has.
    // Without a soundfont, the recordings a run made before still play.
    m.stream.reset();
    MusicStream::Recordings recordings = RecordingsFor(rate);
    if (!recordings.folder.empty() || HaveSoundfont()) {
      const int ahead = std::max(kBuffersAhead * std::max(bufferFrames, 1), rate / kAheadPerSecond);
      m.stream = std::make_unique<MusicStream>(rate, &OpenFluidSynth, ahead, std::move(recordings));
      m.stream->HoldLoading();
      fresh = true;
    }
  }
  if (!m.stream) return false;
  m.stream->Reset();
  if (fresh) {
    // Tunes loaded for an earlier stream keep their instruments here too.
    m.table.ForEach([&](int, TuneEntry& e) {
      if (e.segment) m.stream->Prepare(e.segment->Tune());
    });
  }
  m.stream->StartWorker();
  mixer.SetMusic(m.stream.get());
  return true;
}

void DOB_MusicAllowLoading() {
  AudioState& a = BoundAudio();
  std::lock_guard<RankedMutex> lock(a.lock);
  MusicState& m = Music();
  if (m.stream) m.stream->AllowLoading();
}

void MusicWorkerStop() {
  if (MusicState& m = Music(); m.stream) m.stream->StopWorker();
}

void MusicDeviceDetach() {
  MusicState& m = Music();
  m.current = -1;
  if (m.stream) {
    m.stream->StopWorker();
    m.stream->Reset();
  }
}

int DOB_MusicLoad(const std::string& name) {
  return UnderAudioLock(-1, Ready, [&](AudioState&) {
    // A file on disk is preferred; one that is no usable MIDI file leaves the
    // built-in tune to play.
    auto tune = std::make_shared<MidiTune>();
    std::string error;
    std::unique_ptr<char[]> file;
    size_t size = 0;
    if (ReadTuneFile(name, file, size) && size > 0) {
      if (ParseMidiFile(reinterpret_cast<const uint8_t*>(file.get()), size, *tune, error)) return AddTune(tune, name);
      LogLine("music: %s on disk is not a usable MIDI file (%s); the built-in tune is taken", name.c_str(),
              error.c_str());
      *tune = MidiTune();
    }
    DataBlockView block;
    if (!FindDataBlock(ToResourceName(name), block)) {
      LogLine("music: no data block %s", name.c_str());
      return -1;
    }
    if (!ParseMidiFile(block.data, block.size, *tune, error)) {
      LogLine("music: %s is not a usable MIDI file (%s)", name.c_str(), error.c_str());
      return -1;
    }
    return AddTune(tune, name);
  });
}

int DOB_MusicPlay(int handle) {
  return UnderAudioLock(0, Ready, [&](AudioState& a) {
    MusicState& m = Music();
    TuneEntry* e = Entry(handle);
    if (!e) return 0;
    StopCurrentLocked(a, m);
    a.mixer->PlayTune(e->segment->Tune(), CentibelsToGain(e->centibels));
    m.current = handle;
    return 1;
  });
}

int DOB_MusicStop(int handle) {
  return UnderAudioLock(-1, Ready, [&](AudioState& a) {
    MusicState& m = Music();
    if (!Entry(handle)) return 0;
    if (handle != m.current) return 1;
    StopCurrentLocked(a, m);
    return 1;
  });
}

int DOB_MusicSetVolume(int handle, uint8_t volume) {
  return UnderAudioLock(0, Ready, [&](AudioState&) {
    TuneEntry* e = Entry(handle);
    if (!e) return 0;
    e->centibels = MusicVolumeToCentibels(volume);
    return 1;
  });
}

int DOB_MusicIsPlaying(int handle) {
  return UnderAudioLock(0, Ready, [&](AudioState&) {
    if (!Entry(handle)) return -1;
    // A started tune sounds from its beat on and repeats until it is stopped,
    // so the current tune is the playing one.
    return handle == Music().current ? 1 : 2;
  });
}

int LoadTunes(TuneHandles& tunes) {
  tunes.TuneStart = DOB_MusicLoad(kTuneBlocks[0]);
  tunes.TuneWinGame = DOB_MusicLoad(kTuneBlocks[1]);
  tunes.TuneWinLevel = DOB_MusicLoad(kTuneBlocks[2]);
  tunes.TuneNextLevel = DOB_MusicLoad(kTuneBlocks[3]);
  tunes.TuneGameOver = DOB_MusicLoad(kTuneBlocks[4]);
  tunes.TunePause = DOB_MusicLoad(kTuneBlocks[5]);
  DOB_MusicSetVolume(tunes.TuneStart, 255);
  DOB_MusicSetVolume(tunes.TuneWinGame, 255);
  DOB_MusicSetVolume(tunes.TuneWinLevel, 255);
  DOB_MusicSetVolume(tunes.TuneNextLevel, 255);
  DOB_MusicSetVolume(tunes.TuneGameOver, 240);
  DOB_MusicSetVolume(tunes.TunePause, 210);
  return 0;
}

const MidiTune* MusicTune(int handle) {
  std::lock_guard<RankedMutex> lock(BoundAudio().lock);
  TuneEntry* e = Entry(handle);
  return e ? e->segment->Tune() : nullptr;
}

const MidiTune* MusicSoundingTune() {
  std::lock_guard<RankedMutex> lock(BoundAudio().lock);
  MusicState& m = Music();
  return m.stream ? m.stream->SoundingTune() : nullptr;
}

void MusicReleaseAll() {
  AudioState& a = BoundAudio();
  std::lock_guard<RankedMutex> lock(a.lock);
  // A mixer may still hold commands that name these tunes.
  if (a.mixer) {
    LogLine("music: tunes are released only after the sound shutdown");
    return;
  }
  MusicState& m = Music();
  if (m.stream) m.stream->Reset();
  m.current = -1;
  m.table.Clear();
}

}  // namespace fc
