// The General MIDI synthesiser that renders the tunes: FluidSynth with a
// soundfont from the system, behind an interface that knows nothing of
// FluidSynth. The music sequencer (audio/music_sequencer.h) drives it; it is
// created on the game thread by the sound initialisation and then used only
// from the audio thread (or from one test thread), never from two at once.
#pragma once

#include <memory>
#include <string>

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
  // Puts every channel back to a fresh tune's state: program 0, bank 0,
  // controllers reset, volume 100, pan centre, pitch bend centre.
  virtual void ResetChannels() = 0;

  // Overall level of the synthesiser's output (FluidSynth's gain).
  virtual void SetGain(float gain) = 0;

  // Writes `frames` interleaved stereo frames at the rate the synthesiser
  // was made for, overwriting `stereo`.
  virtual void Render(float* stereo, int frames) = 0;
};

// The soundfont to use: the file named by FLITCATCH_SOUNDFONT when that is
// set (and only that one), else the first that exists of
// /usr/share/sounds/sf2/FluidR3_GM.sf2, default-GM.sf2 and TimGM6mb.sf2 in
// that folder. Each candidate that is missing is one log line. Empty when
// none exists.
std::string FindSoundfont();

// A FluidSynth synthesiser at `sampleRate` with the soundfont loaded,
// chorus off and a light reverb; FluidSynth's own messages go to the log.
// Null when no soundfont can be found or loaded, with one line on stderr
// saying that the game runs without music.
std::unique_ptr<MusicSynth> OpenMusicSynth(int sampleRate);

}  // namespace fc
