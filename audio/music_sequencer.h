// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the current tune through the synthesiser on the audio thread: walks
// the tune's events by tick at its tempo, repeats it endlessly, and carries
// out starts and stops on the next beat (a quarter note of the file's
// division) of the tune that is sounding. The mixer calls Play and Stop when
// it drains its command ring and Render for every buffer; nothing here is
// called from the game thread while the device runs.
#pragma once

#include <atomic>
#include <cstdint>

namespace fc {

class MusicSynth;
struct MidiTune;

// Where a tune's sound can come from instead of the synthesiser (a
// recording of it): the sequencer keeps the time (beats, repeats, gain) and
// says where the tune is; the sound adds itself to what is rendered.
class TuneSound {
 public:
  virtual ~TuneSound() = default;
  // The tune starts from its beginning; false when there is no sound for
  // it here, and the synthesiser plays it.
  virtual bool Begin(const MidiTune* tune) = 0;
  // The tune that began starts its next time round.
  virtual void Repeat() = 0;
  // The tune that began stops (it may die away over a few frames).
  virtual void End() = 0;
  // Adds the next `frames` stereo frames to `stereo`.
  virtual void Mix(float* stereo, int frames) = 0;
  // How many of the next `frames` frames of the tune that began it has;
  // fewer when it can give no more of it (its recording could not be
  // made), and the synthesiser then plays the tune on from there.
  virtual int Held(int frames) { return frames; }
};

class MusicSequencer {
 public:
  // `rampGain`: a start fades in over 10 ms (the game's music), or starts
  // at its gain at once (a recording of a tune).
  MusicSequencer(MusicSynth* synth, int sampleRate, bool rampGain = true);

  // The synthesiser to drive from now on (null: silence). Not while a
  // render runs, but from the sound's Held, on the rendering thread.
  void SetSynth(MusicSynth* synth) { synth_ = synth; }
  // The recorded sound asked first at every start (null: none). Not while
  // a render runs.
  void SetSound(TuneSound* sound) { sound_ = sound; }
  // Whether the tune sounding is played by the synthesiser.
  bool PlayingLive() const { return tune_ && live_; }

  // Nothing sounding any more, no change pending (the synthesiser's notes
  // are released). For a device that is not running.
  void Reset();

  // Starts `tune` from its beginning at linear gain `gain`: at once when no
  // tune is sounding, else on the next beat of the sounding one, which then
  // stops. A later Play or Stop before that beat replaces the change but
  // keeps its beat.
  void Play(const MidiTune* tune, float gain);
  // Stops `tune` on the next beat if it is the one sounding (or the one
  // about to start, which then does not); any other tune is left alone.
  void Stop(const MidiTune* tune);

  // Writes `frames` interleaved stereo frames (overwriting), sending each
  // event to the synthesiser at its time.
  void Render(float* stereo, int frames);

  // What the audio side last reported: the tune sounding (null when none)
  // and the frames rendered so far.
  const MidiTune* SoundingTune() const { return pubTune_.load(std::memory_order_acquire); }
  uint64_t FramesRendered() const { return pubFrames_.load(std::memory_order_acquire); }
  // Times the tune sounding has come round since it started, and the frame
  // (counted as FramesRendered) where the first and second repeat began.
  int Repeats() const { return repeats_; }
  uint64_t RepeatFrame(int which) const { return which == 1 ? repeatFrames_[0] : repeatFrames_[1]; }

 private:
  enum class Pending { None, Switch, Stop };

  void Start(const MidiTune* tune, float gain);
  void Halt();
  void GoLive();
  void Dispatch(const struct MidiEvent& e);
  void ReleaseHeldNotes();
  void SetTempo(uint32_t microsPerQuarter);
  double NextBeat() const;
  void RenderChunk(float* stereo, int frames);
  void RampGain(float target);

  MusicSynth* synth_;
  TuneSound* sound_ = nullptr;
  bool live_ = true;  // the tune sounding is played by synth_, not sound_
  int repeats_ = 0;
  uint64_t repeatFrames_[2] = {0, 0};
  const int rate_;
  const int gainRampFrames_;

  const MidiTune* tune_ = nullptr;
  size_t next_ = 0;
  double tick_ = 0.0;
  double framesPerTick_ = 1.0;

  Pending pending_ = Pending::None;
  const MidiTune* pendingTune_ = nullptr;
  float pendingGain_ = 1.0f;
  double pendingTick_ = 0.0;

  float gain_ = 0.0f;
  float gainTarget_ = 0.0f;
  float gainStep_ = 0.0f;
  int gainRampLeft_ = 0;

  uint8_t held_[16][128] = {};
  uint64_t frames_ = 0;

  std::atomic<const MidiTune*> pubTune_{nullptr};
  std::atomic<uint64_t> pubFrames_{0};
};

}  // namespace fc
