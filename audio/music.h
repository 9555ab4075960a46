// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The DOB_Music family: the game's six MIDI tunes, played one at a time by
// the synthesiser through the sound device of audio/sound.h, each repeating
// until it is stopped; a start or stop takes effect on the next beat of the
// tune that is sounding. The game thread calls these (LoadTunes once while
// the general resources load); every call holds the audio lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fc {

struct MidiTune;

// Each does nothing and returns the value in brackets while the engine is
// not running or sound or music is disabled.

// The game's first screen is drawn: the soundfont may load now, while the
// menu shows (the music worker waits for this a second at most).
void DOB_MusicAllowLoading();

// Loads a standard MIDI file (-1): the disk file "./" + name ('\' read as
// '/') when there is one and it is a usable MIDI file, else the data block
// of that name. The tune's volume starts at 0 (-50 dB). -1 when neither
// gives a MIDI file.
int DOB_MusicLoad(const std::string& name);
// Stops the current tune and starts this one from its beginning, both on
// the next beat of the tune sounding (at once when none sounds), at the
// volume last set for it (0). 1 when started, 0 for an invalid handle.
int DOB_MusicPlay(int handle);
// Stops the tune on the next beat if it is the current one (-1). 1 when it
// was stopped or was not current; 0 for an invalid handle.
int DOB_MusicStop(int handle);
// Stores the volume for the tune's next start (0). 1, or 0 for an invalid
// handle.
int DOB_MusicSetVolume(int handle, uint8_t volume);
// 1 when it is the current tune, 2 when it is valid but not playing, -1 for
// an invalid handle (0).
int DOB_MusicIsPlaying(int handle);

// The six tunes of the game, -1 each when not loaded.
struct TuneHandles {
  int32_t TuneStart = -1;
  int32_t TuneWinGame = -1;
  int32_t TuneWinLevel = -1;
  int32_t TuneNextLevel = -1;
  int32_t TuneGameOver = -1;
  int32_t TunePause = -1;
};

// The data blocks of the six tunes, in that order.
constexpr const char* kTuneBlocks[6] = {
    "data\\music\\start.mid",     "data\\music\\win_game.mid",  "data\\music\\win_level.mid",
    "data\\music\\next_level.mid", "data\\music\\game_over.mid", "data\\music\\pasue.mid",
};

// Loads the six tunes in that order and sets their volumes (255, 255, 255,
// 255, 240, 210). 0.
int LoadTunes(TuneHandles& tunes);

// One loaded tune: the parsed MIDI file the sequencer plays.
class CMusicSegment {
 public:
  explicit CMusicSegment(std::shared_ptr<const MidiTune> tune) : tune_(std::move(tune)) {}
  virtual ~CMusicSegment() = default;
  CMusicSegment(const CMusicSegment&) = delete;
  CMusicSegment& operator=(const CMusicSegment&) = delete;

  const MidiTune* Tune() const { return tune_.get(); }

 private:
  std::shared_ptr<const MidiTune> tune_;
};

// ---- for tests and tools ----

// The parsed tune of a handle (null when invalid).
const MidiTune* MusicTune(int handle);
// The tune the sequencer is sounding now (null when none), as the audio
// side last reported it.
const MidiTune* MusicSoundingTune();
// Releases every tune and forgets the current one. The game never does
// (tunes live for the run); only after DOB_SoundShutdown.
void MusicReleaseAll();

}  // namespace fc
