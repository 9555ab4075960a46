// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/mixer.h"

#include <algorithm>
#include <cstring>

#include "audio/music_stream.h"
#include "audio/stereo_frames.h"
#include "core/engine.h"

namespace fc {

#if defined(__x86_64__) || defined(__i386__)
#define FC_X86 1
#endif

namespace {
constexpr double kFixedOne = 4294967296.0;  // 1.0 in 32.32
// Which loop renders use: chosen at start-up, changed only by tests and
// benchmarks while no render runs.
bool DefaultVectorLoop() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}
bool g_avx2Mix = DefaultVectorLoop();
constexpr float kSampleScale = 1.0f / 32768.0f;

int MsToFrames(int rate, double ms) { return std::max(1, static_cast<int>(rate * ms / 1000.0)); }

std::atomic<float> g_musicGroupGain{1.0f};
std::atomic<float> g_effectsGroupGain{1.0f};

float ClampGain(float gain, float most) { return gain >= 0.0f ? (gain <= most ? gain : most) : 0.0f; }
}  // namespace

bool Mixer::UseVectorLoop(bool avx2) {
#if FC_X86
  const bool can = !avx2 || __builtin_cpu_supports("avx2");
  g_avx2Mix = avx2 && can;
  return can;
#else
  return !avx2;
#endif
}

void SetGroupGains(float music, float effects) {
  g_musicGroupGain.store(ClampGain(music, kMaxMusicGroupGain), std::memory_order_relaxed);
  g_effectsGroupGain.store(ClampGain(effects, 1.0f), std::memory_order_relaxed);
}

// Fades: a start ramp short enough that a click or chime keeps its attack,
// a stop ramp long enough that a loud loop cut off mid-wave does not thump,
// and a volume ramp that keeps level changes from crackling.
Mixer::Mixer(int deviceRate)
    : deviceRate_(deviceRate > 0 ? deviceRate : 48000),
      startRampFrames_(MsToFrames(deviceRate_, 2.0)),
      stopRampFrames_(MsToFrames(deviceRate_, 6.0)),
      gainRampFrames_(MsToFrames(deviceRate_, 5.0)),
      resampler_(Resampler::Shared()),
      limiter_(deviceRate_) {
  freeVoices_.reserve(kMaxVoices);
  for (int v = kMaxVoices - 1; v >= 0; --v) freeVoices_.push_back(v);
  retiring_.reserve(kMaxVoices);
  for (int v = 0; v < kMaxVoices; ++v) {
    voiceReleased_[v].store(0);
    pubPlaying_[v].store(0);
    pubLooping_[v].store(0);
    pubPosition_[v].store(0);
  }
}

Mixer::~Mixer() = default;

// ---- game side ----

void Mixer::Send(const Command& command) {
  // The audio thread drains the ring every few milliseconds; a full ring
  // means it has stalled. Waiting for it would hold the audio lock (and the
  // game) for as long as the stall lasts, so commands are dropped instead,
  // in order of how little they matter: plays, stops and level changes
  // first, then stop-all and fade-out; attaches and detaches never. Each
  // voice has at most one attach and one detach in flight (its number is
  // reused only after the audio side gave it back), so the last
  // 2 * kMaxVoices slots always hold them.
  size_t reserve = 0;
  switch (command.op) {
    case Command::Op::Attach:
    case Command::Op::Detach:
      break;
    case Command::Op::StopAll:
    case Command::Op::FadeOut:
      reserve = kEssentialSlots;
      break;
    default:
      reserve = kEssentialSlots + kOrderSlots;
      break;
  }
  if (queue_.FreeSlots() > reserve && queue_.Push(command)) {
    if (dropped_ != 0 && reserve == kEssentialSlots + kOrderSlots) {
      LogLine("sound: the audio thread takes commands again; %llu were dropped",
              static_cast<unsigned long long>(dropped_));
      dropped_ = 0;
    }
    return;
  }
  if (dropped_++ == 0) LogLine("sound: the audio thread is not taking commands; dropping them");
}

void Mixer::CollectRetired() {
  for (size_t i = 0; i < retiring_.size();) {
    const int v = retiring_[i];
    if (voiceReleased_[v].load(std::memory_order_acquire)) {
      owned_[v].reset();
      freeVoices_.push_back(v);
      --inUse_;
      retiring_[i] = retiring_.back();
      retiring_.pop_back();
    } else {
      ++i;
    }
  }
}

int Mixer::AttachVoice(std::shared_ptr<const PcmBlock> pcm) {
  if (!pcm || pcm->samples.empty()) return -1;
  CollectRetired();
  if (freeVoices_.empty()) return -1;
  const int v = freeVoices_.back();
  freeVoices_.pop_back();
  ++inUse_;
  voiceReleased_[v].store(0, std::memory_order_relaxed);
  Command c;
  c.op = Command::Op::Attach;
  c.voice = static_cast<int16_t>(v);
  c.data = pcm->samples.data();
  c.frames = static_cast<uint32_t>(pcm->samples.size());
  c.number = static_cast<uint32_t>(pcm->rate > 0 ? pcm->rate : kSoundRate);
  resampler_.Prepare(static_cast<double>(FixedStep(c.number, 0)) / kFixedOne);
  owned_[v] = std::move(pcm);
  Send(c);
  return v;
}

void Mixer::DetachVoice(int voice) {
  if (voice < 0 || voice >= kMaxVoices || !owned_[voice]) return;
  if (std::find(retiring_.begin(), retiring_.end(), voice) != retiring_.end()) return;
  Command c;
  c.op = Command::Op::Detach;
  c.voice = static_cast<int16_t>(voice);
  Send(c);
  retiring_.push_back(voice);
  CollectRetired();
}

void Mixer::Play(int voice, bool looping) {
  if (voice < 0 || voice >= kMaxVoices) return;
  Command c;
  c.op = Command::Op::Play;
  c.voice = static_cast<int16_t>(voice);
  c.flag = looping;
  Send(c);
}

void Mixer::Stop(int voice) {
  if (voice < 0 || voice >= kMaxVoices) return;
  Command c;
  c.op = Command::Op::Stop;
  c.voice = static_cast<int16_t>(voice);
  Send(c);
}

void Mixer::StopAll() {
  Command c;
  c.op = Command::Op::StopAll;
  Send(c);
}

void Mixer::FadeOut() {
  Command c;
  c.op = Command::Op::FadeOut;
  Send(c);
}

void Mixer::SetGain(int voice, float gain) {
  if (voice < 0 || voice >= kMaxVoices) return;
  Command c;
  c.op = Command::Op::Gain;
  c.voice = static_cast<int16_t>(voice);
  c.value = gain;
  Send(c);
}

void Mixer::SetRate(int voice, uint32_t hz) {
  if (voice < 0 || voice >= kMaxVoices) return;
  Command c;
  c.op = Command::Op::Rate;
  c.voice = static_cast<int16_t>(voice);
  c.number = hz;
  // The filter for the new speed is built here, not on the audio thread.
  if (owned_[voice]) {
    const uint32_t base = static_cast<uint32_t>(owned_[voice]->rate > 0 ? owned_[voice]->rate : kSoundRate);
    resampler_.Prepare(static_cast<double>(FixedStep(base, hz)) / kFixedOne);
  }
  Send(c);
}

void Mixer::PlayTune(const MidiTune* tune, float gain) {
  if (music_) music_->Play(tune, gain);
}

void Mixer::StopTune(const MidiTune* tune) {
  if (music_) music_->Stop(tune);
}

bool Mixer::VoicePlaying(int voice) const {
  return voice >= 0 && voice < kMaxVoices && pubPlaying_[voice].load(std::memory_order_acquire);
}

uint32_t Mixer::VoicePosition(int voice) const {
  if (voice < 0 || voice >= kMaxVoices) return 0;
  return pubPosition_[voice].load(std::memory_order_acquire);
}

bool Mixer::VoiceLooping(int voice) const {
  return voice >= 0 && voice < kMaxVoices && pubLooping_[voice].load(std::memory_order_acquire);
}

int Mixer::VoicesInUse() {
  CollectRetired();
  return inUse_;
}

// ---- audio side ----

void Mixer::RampTo(Cursor& c, float target, int frames) {
  c.target = target;
  c.rampLeft = frames;
  c.gainStep = (target - c.gain) / static_cast<float>(frames);
}

uint64_t Mixer::FixedStep(uint32_t baseRate, uint32_t rateHz) const {
  double rate = baseRate;
  if (rateHz != 0) rate = static_cast<double>(rateHz) * baseRate / kSoundRate;
  const uint64_t step = static_cast<uint64_t>(rate / deviceRate_ * kFixedOne);
  return step == 0 ? 1 : step;
}

void Mixer::UpdateStep(Voice& v) {
  v.step = FixedStep(v.baseRate, v.rateHz);
  v.kernel = &resampler_.KernelFor(static_cast<double>(v.step) / kFixedOne);
}

void Mixer::StopVoice(Voice& v) {
  if (!v.main.active) return;
  // A second stop within a few milliseconds of the first cuts the older
  // fade short; it is already almost silent by then.
  v.tail = v.main;
  RampTo(v.tail, 0.0f, stopRampFrames_);
  v.main = Cursor{};
}

void Mixer::Apply(const Command& command) {
  if (command.op == Command::Op::StopAll) {
    for (Voice& v : voices_) StopVoice(v);
    return;
  }
  if (command.op == Command::Op::FadeOut) {
    masterRampLeft_ = MsToFrames(deviceRate_, 10.0);
    masterStep_ = -masterGain_ / static_cast<float>(masterRampLeft_);
    return;
  }
  if (command.voice < 0 || command.voice >= kMaxVoices) return;
  Voice& v = voices_[command.voice];
  switch (command.op) {
    case Command::Op::Attach:
      v = Voice{};
      v.attached = true;
      v.data = static_cast<const int16_t*>(command.data);
      v.frames = command.frames;
      v.baseRate = command.number;
      UpdateStep(v);
      break;
    case Command::Op::Detach:
      StopVoice(v);
      v.detachPending = true;
      break;
    case Command::Op::Play:
      if (!v.attached || v.detachPending) break;
      if (v.main.active) {
        v.main.looping = command.flag;
      } else {
        v.main = Cursor{};
        v.main.active = true;
        v.main.looping = command.flag;
        RampTo(v.main, v.volume, startRampFrames_);
      }
      break;
    case Command::Op::Stop:
      StopVoice(v);
      break;
    case Command::Op::Gain:
      v.volume = command.value;
      if (v.main.active) RampTo(v.main, v.volume, std::max(gainRampFrames_, v.main.rampLeft));
      break;
    case Command::Op::Rate:
      v.rateHz = command.number;
      UpdateStep(v);
      break;
    default:
      break;
  }
}

void Mixer::MixCursor(const Voice& v, Cursor& c, float* stereo, int frames) {
  const uint32_t n = v.frames;
  const uint64_t length = static_cast<uint64_t>(n) << 32;
  const uint64_t step = v.step;
  uint64_t pos = c.pos;

  // A voice at volume 0 only moves on.
  if (c.rampLeft == 0 && c.gain == 0.0f) {
    pos += step * static_cast<uint64_t>(frames);
    if (pos >= length) {
      if (c.looping) {
        pos %= length;
        c.lapped = true;
      } else {
        c.active = false;
        pos = 0;
      }
    }
    c.pos = pos;
    return;
  }

#if FC_X86
  if (g_avx2Mix) return MixLoopAvx2(v, c, stereo, frames, effectsGroupGain_, effectsStep_);
#endif
  MixLoop(v, c, stereo, frames, effectsGroupGain_, effectsStep_);
}

namespace {
// The per-sample loop of a sounding voice. Compiled twice, for any CPU and
// for AVX2 ones, where the filter's sums run eight wide; the arithmetic is
// the same operations in the same order (no fused multiply-adds), so both
// give the same samples.
template <typename VoiceT, typename CursorT>
__attribute__((always_inline)) inline void MixLoopBody(const VoiceT& v, CursorT& c, float* stereo, int frames,
                                                       float group, float groupStep) {
  const uint32_t n = v.frames;
  const uint64_t length = static_cast<uint64_t>(n) << 32;
  const uint64_t step = v.step;
  uint64_t pos = c.pos;
  const int16_t* data = v.data;
  const SincKernel& kernel = *v.kernel;
  for (int i = 0; i < frames; ++i) {
    group += groupStep;
    if (pos >= length) {
      if (!c.looping) {
        c.active = false;
        c.pos = 0;
        return;
      }
      pos %= length;
      c.lapped = true;
    }
    const float s = kernel.At(data, n, pos, c.looping, c.lapped) * kSampleScale;
    if (c.rampLeft > 0) {
      c.gain += c.gainStep;
      if (--c.rampLeft == 0) c.gain = c.target;
    }
    const float out = s * c.gain * group;
    float* frame = FrameAt(stereo, i);
    frame[0] += out;
    frame[1] += out;
    pos += step;
  }
  c.pos = pos;
}
}  // namespace

void Mixer::MixLoop(const Voice& v, Cursor& c, float* stereo, int frames, float group, float groupStep) {
  MixLoopBody(v, c, stereo, frames, group, groupStep);
}

#if FC_X86
__attribute__((target("avx2"))) void Mixer::MixLoopAvx2(const Voice& v, Cursor& c, float* stereo, int frames,
                                                        float group, float groupStep) {
  MixLoopBody(v, c, stereo, frames, group, groupStep);
}
#endif

void Mixer::Render(float* stereo, int frames) {
  if (frames <= 0) return;
  Command command;
  while (queue_.Pop(command)) {
    Apply(command);
    busy_ = true;
  }

  // Nothing sounds and nothing is about to change: silence, with no pass
  // over the voices or the samples. The gains are where the player set
  // them once something plays again.
  if (!busy_ && !music_) {
    std::memset(stereo, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    musicGroupGain_ = g_musicGroupGain.load(std::memory_order_relaxed);
    effectsGroupGain_ = g_effectsGroupGain.load(std::memory_order_relaxed);
    if (masterRampLeft_ > 0) {
      masterGain_ = 0.0f;
      masterRampLeft_ = 0;
    }
    limiter_.Process(stereo, frames);  // lets its hold run out over the silence
    return;
  }

  // The group gains glide from where the last render left them to the
  // player's new ones across this render (a new mixer starts at them).
  const float musicTarget = g_musicGroupGain.load(std::memory_order_relaxed);
  const float effectsTarget = g_effectsGroupGain.load(std::memory_order_relaxed);
  if (musicGroupGain_ < 0.0f) musicGroupGain_ = musicTarget;
  if (effectsGroupGain_ < 0.0f) effectsGroupGain_ = effectsTarget;
  if (music_) {
    music_->Render(stereo, frames);
    if (musicGroupGain_ != 1.0f || musicTarget != 1.0f) {
      const float step = (musicTarget - musicGroupGain_) / static_cast<float>(frames);
      float gain = musicGroupGain_;
      for (int i = 0; i < frames; ++i) {
        gain += step;
        float* frame = FrameAt(stereo, i);
        frame[0] *= gain;
        frame[1] *= gain;
      }
    }
  } else {
    std::memset(stereo, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  }
  musicGroupGain_ = musicTarget;
  effectsStep_ = (effectsTarget - effectsGroupGain_) / static_cast<float>(frames);

  bool busy = false;
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = voices_[i];
    if (!v.attached) continue;
    if (v.tail.active) {
      MixCursor(v, v.tail, stereo, frames);
      if (v.tail.rampLeft == 0) v.tail.active = false;
    }
    if (v.main.active) MixCursor(v, v.main, stereo, frames);
    if (v.detachPending && !v.main.active && !v.tail.active) {
      v = Voice{};
      pubPlaying_[i].store(0, std::memory_order_relaxed);
      pubLooping_[i].store(0, std::memory_order_relaxed);
      pubPosition_[i].store(0, std::memory_order_relaxed);
      voiceReleased_[i].store(1, std::memory_order_release);
      continue;
    }
    busy = busy || v.main.active || v.tail.active || v.detachPending;
    pubPlaying_[i].store(v.main.active ? 1 : 0, std::memory_order_relaxed);
    pubLooping_[i].store(v.main.active && v.main.looping ? 1 : 0, std::memory_order_relaxed);
    pubPosition_[i].store(static_cast<uint32_t>(v.main.pos >> 32), std::memory_order_release);
  }

  effectsGroupGain_ = effectsTarget;
  busy_ = busy;

  if (masterGain_ != 1.0f || masterRampLeft_ > 0) {
    for (int i = 0; i < frames; ++i) {
      if (masterRampLeft_ > 0) {
        masterGain_ += masterStep_;
        if (--masterRampLeft_ == 0) masterGain_ = 0.0f;
      }
      float* frame = FrameAt(stereo, i);
      frame[0] *= masterGain_;
      frame[1] *= masterGain_;
    }
  }

  limiter_.Process(stereo, frames);
}

}  // namespace fc
