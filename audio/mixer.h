// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The software mixer behind the audio device: one voice per loaded sound
// (each with its own volume, rate, looping and rewind), plus the music
// sequencer's output, summed into float stereo at the device rate and held
// below full scale by the output limiter (output_limiter.h). Each voice is
// read at its own speed through a band-limited filter (see resampler.h), so
// changing the rate adds no mirror images or fold-back.
//
// Threads: every method above "Audio thread" is called by the game thread
// (under the audio lock of the sound layer); Render is called by the audio
// device's callback, or by a test or tool that pulls the mix itself. The two
// sides never share a lock: the game side sends commands through a lock-free
// ring that Render drains first, and the audio side publishes what tests and
// the game side need to know (playing, position, voice freed) in atomics. A
// released sound's samples are freed by the game side only after the audio
// thread has reported that it no longer reads them, so Render never frees or
// allocates anything.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/command_queue.h"
#include "audio/output_limiter.h"
#include "audio/pcm_block.h"
#include "audio/resampler.h"

namespace fc {

class MusicStream;
struct MidiTune;

// The player's volumes over everything the game plays: linear gains for the
// music (0..kMaxMusicGroupGain) and for the sound effects (0..1), set from
// any thread (the window's sound keys) and read by every mixer's render,
// which glides to a new value over one render so that a step does not
// click. Lock-free; 1 and 1 until set.
void SetGroupGains(float music, float effects);
// The synthesiser renders the tunes well below full scale (its own gain
// keeps a chord of many voices clear), so the music may be lifted by 12 dB.
constexpr float kMaxMusicGroupGain = 4.0f;

class Mixer {
 public:
  static constexpr int kMaxVoices = 256;

  explicit Mixer(int deviceRate);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int DeviceRate() const { return deviceRate_; }

  // Hands a decoded sound to the audio side; the voice number, or -1 when
  // every voice is in use. The voice is stopped and silent (gain 0).
  int AttachVoice(std::shared_ptr<const PcmBlock> pcm);
  // Stops the voice (with a short fade) and gives it up; its samples are
  // freed once the audio side has let go of them.
  void DetachVoice(int voice);
  // Starts the voice from its beginning, or, when it is already playing,
  // lets it go on where it is (only the looping mark changes).
  void Play(int voice, bool looping);
  // Stops with a short fade and rewinds to the beginning.
  void Stop(int voice);
  void StopAll();
  // Fades the whole output (sounds and music) to silence over 10 ms and
  // keeps it silent: the last thing before the device closes, so that the
  // game does not end on a click.
  void FadeOut();
  // Linear gain, reached with a short ramp.
  void SetGain(int voice, float gain);
  // Playback rate in Hz for a sound of the game's own rate (22050 Hz); a
  // sound of another rate is scaled so that 22050 plays it at its own
  // pitch. 0 means the sound's own rate.
  void SetRate(int voice, uint32_t hz);

  // The music whose output is mixed in. Set before the device starts
  // calling Render (or with no renders running), never while.
  void SetMusic(MusicStream* music) { music_ = music; }
  // Starts a tune (on the next beat of the tune playing) at a linear gain;
  // stops a tune on the next beat. See MusicSequencer. They go straight to
  // the music's own command ring.
  void PlayTune(const MidiTune* tune, float gain);
  void StopTune(const MidiTune* tune);

  // Frames the output limiter has turned down since the start (any thread).
  uint64_t LimitedFrames() const { return limiter_.LimitedFrames(); }

  // What the audio side reported after its last render.
  bool VoicePlaying(int voice) const;
  uint32_t VoicePosition(int voice) const;  // in source frames
  bool VoiceLooping(int voice) const;
  // Voices handed out and not yet given back (released ones count until the
  // audio side has let go of them).
  int VoicesInUse();

  // Audio thread: drains the commands, then writes `frames` interleaved
  // stereo frames. Never allocates, frees or blocks.
  void Render(float* stereo, int frames);

  // The voices' loop is compiled for any CPU and for AVX2 ones, and gives
  // the same samples either way; the AVX2 one runs where the CPU has it.
  // Tests and benchmarks choose: false when the CPU lacks the one asked
  // for. No renders may run meanwhile.
  static bool UseVectorLoop(bool avx2);

 private:
  struct Command {
    enum class Op : uint8_t { Attach, Detach, Play, Stop, StopAll, FadeOut, Gain, Rate };
    Op op = Op::Stop;
    bool flag = false;
    int16_t voice = -1;
    float value = 0.0f;
    uint32_t number = 0;
    const void* data = nullptr;
    uint32_t frames = 0;
  };

  // One read position through a sound with its gain ramp. A voice has a
  // main cursor and a tail: the tail carries a stopped sound's fade-out, so
  // that a stop rewinds at once and a new start need not wait for the fade.
  struct Cursor {
    bool active = false;
    bool looping = false;
    bool lapped = false;  // has come round the loop: the frames before 0 are the end
    uint64_t pos = 0;   // source frames, 32.32 fixed point
    float gain = 0.0f;
    float target = 0.0f;
    float gainStep = 0.0f;
    int rampLeft = 0;
  };

  struct Voice {
    bool attached = false;
    bool detachPending = false;
    const int16_t* data = nullptr;
    uint32_t frames = 0;
    uint32_t baseRate = kSoundRate;
    uint32_t rateHz = 0;
    uint64_t step = 0;  // source frames per device frame, 32.32
    const SincKernel* kernel = nullptr;  // the filter for this step
    float volume = 0.0f;
    Cursor main;
    Cursor tail;
  };

  // Ring slots kept for attaches and detaches, and then for stop-all and
  // fade-out, when the audio side stalls (see Send).
  static constexpr size_t kEssentialSlots = 2 * kMaxVoices;
  static constexpr size_t kOrderSlots = 64;

  void Send(const Command& command);
  void CollectRetired();

  // Audio side.
  void Apply(const Command& command);
  void StopVoice(Voice& v);
  void UpdateStep(Voice& v);
  // Source frames per device frame, 32.32, for a sound of `baseRate` Hz
  // played at `rateHz` (0: its own rate). Either side.
  uint64_t FixedStep(uint32_t baseRate, uint32_t rateHz) const;
  void MixCursor(const Voice& v, Cursor& c, float* stereo, int frames);
  static void MixLoop(const Voice& v, Cursor& c, float* stereo, int frames, float group, float groupStep);
  static void MixLoopAvx2(const Voice& v, Cursor& c, float* stereo, int frames, float group, float groupStep);
  static void RampTo(Cursor& c, float target, int frames);

  const int deviceRate_;
  const int startRampFrames_;
  const int stopRampFrames_;
  const int gainRampFrames_;
  const Resampler& resampler_;

  // Game side.
  std::vector<int> freeVoices_;
  std::array<std::shared_ptr<const PcmBlock>, kMaxVoices> owned_;
  std::vector<int> retiring_;
  int inUse_ = 0;
  uint64_t dropped_ = 0;  // commands refused since the ring last had room

  // Shared.
  CommandQueue<Command, 4096> queue_;
  std::array<std::atomic<uint8_t>, kMaxVoices> voiceReleased_;
  std::array<std::atomic<uint8_t>, kMaxVoices> pubPlaying_;
  std::array<std::atomic<uint8_t>, kMaxVoices> pubLooping_;
  std::array<std::atomic<uint32_t>, kMaxVoices> pubPosition_;

  // Audio side.
  std::array<Voice, kMaxVoices> voices_;
  MusicStream* music_ = nullptr;  // set and read by both sides, changed only with no renders
  // A voice sounds, fades or waits to be released, or a command came in:
  // the next render mixes. False: it writes silence and nothing else.
  bool busy_ = true;
  float masterGain_ = 1.0f;
  float masterStep_ = 0.0f;
  int masterRampLeft_ = 0;
  float musicGroupGain_ = -1.0f;  // the gains reached at the end of the last render; -1 before the first
  float effectsGroupGain_ = -1.0f;
  float effectsStep_ = 0.0f;
  OutputLimiter limiter_;
};

}  // namespace fc
