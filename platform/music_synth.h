// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The General MIDI synthesiser that renders the tunes: FluidSynth with a
// soundfont from the system, behind an interface that knows nothing of
// FluidSynth. A build without FluidSynth (FC_FLUIDSYNTH off, as on the web)
// has no synthesiser: OpenMusicSynth gives none, and the tunes play from
// recordings shipped with the game. The music sequencer (audio/music_sequencer.h) drives it; it is
// made and then used by the music worker thread (audio/music_stream.h), or
// by one test thread, never from two at once. FluidSynth works on the
// thread that calls it and starts no threads of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/soundfont_search.h"

namespace fc {

class MusicSynth {
 public:
  virtual ~MusicSynth() = default;

  // Channel messages, channels 0..15 (9 is the drum channel).
  virtual void NoteOn(int channel, int key, int velocity) = 0;
  virtual void NoteOff(int channel, int key) = 0;
  virtual void ControlChange(int channel, int controller, int value) = 0;
  virtual void ProgramChange(int channel, int program) = 0;
  // value 0..16383, 8192 = centre.
  virtual void PitchBend(int channel, int value) = 0;
  virtual void ChannelPressure(int channel, int value) = 0;
  virtual void KeyPressure(int channel, int key, int value) = 0;

  // Lifts the sustain pedal and releases every sounding note on every
  // channel; the notes die away with their own release, so nothing clicks.
  virtual void AllNotesOff() = 0;
  // Puts every channel back to a fresh tune's state: bank 0, controllers
  // reset, volume 100, pan centre, pitch bend centre. The channels in
  // `startProgram` (bit n for channel n) select program 0 (the drum channel
  // its kit); the others select no instrument, so that a synthesiser that
  // reads samples only for the instruments in use reads none for them.
  virtual void ResetChannels(uint16_t startProgram) = 0;

  // Ends every voice at once and empties the room (the reverb), so that the
  // next render starts from silence, as a new synthesiser would. The
  // channels may be left with no instrument: a tune sets them up with
  // ResetChannels before it plays.
  virtual void Silence() { AllNotesOff(); }

  // Overall level of the synthesiser's output (FluidSynth's gain).
  virtual void SetGain(float gain) = 0;

  // Writes `frames` interleaved stereo frames at the rate the synthesiser
  // was made for, overwriting `stereo`.
  virtual void Render(float* stereo, int frames) = 0;

  // The instrument now selected on `channel` stays in memory for the rest
  // of the run: a synthesiser that reads its samples only for the
  // instruments in use reads this one's now, on the calling thread, so that
  // selecting it later reads nothing. Others need not do anything.
  virtual void KeepCurrentInstrument(int /*channel*/) {}
  // Lets go of every instrument kept so far: their samples are freed once
  // no channel selects them.
  virtual void ReleaseKeptInstruments() {}

  // Voices sounding now (for measuring how many a tune needs at once).
  virtual int ActiveVoices() const { return 0; }
};

// Whether the soundfont's samples are all read when it is loaded, or only
// those of the instruments in use (the soundfont's structure is read in
// both cases; kept instruments are read at once).
enum class SampleLoading { All, InUse };

// Whether this build has a synthesiser at all.
bool MusicSynthBuiltIn();

// Whether FindSoundfont finds one; when not, the same line on stderr as
// OpenMusicSynth gives. For deciding about music before the (slow) load.
bool HaveSoundfont();

// How the synthesiser renders. The defaults are how the game's tunes sound;
// the music bench (bench/audio) measures what the others would cost.
struct MusicSynthOptions {
  int polyphony = 96;  // voices at most
  bool reverb = true;  // the light room below
  bool chorus = false;
  // FluidSynth's sample interpolation: 0 none, 1 linear, 4 fourth order
  // (its default), 7 seventh order.
  int interpolation = 4;
};

// A FluidSynth synthesiser at `sampleRate` with the soundfont loaded,
// chorus off and a light reverb; FluidSynth's own messages go to the log.
// Null when no soundfont can be found or loaded, with one line on stderr
// saying so (only recordings made by an earlier run can then play).
std::unique_ptr<MusicSynth> OpenMusicSynth(int sampleRate, SampleLoading loading = SampleLoading::InUse,
                                           const MusicSynthOptions& options = {});

// What the music OpenMusicSynth(sampleRate, SampleLoading::InUse, options)
// makes sounds like, but for the soundfont: the synthesiser's version and
// every setting that changes the samples. Any thread.
std::string MusicSynthIdentity(int sampleRate, const MusicSynthOptions& options = {});
// The soundfont FindSoundfont finds, by path, size and time of change:
// music recorded under one identity and soundfont sounds the same under
// them again. Empty when none is found. Reads no samples; any thread.
std::string SoundfontIdentity();

}  // namespace fc
