// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/music_sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/midi_file.h"
#include "audio/stereo_frames.h"
#include "platform/music_synth.h"

namespace fc {

namespace {
constexpr uint32_t kDefaultTempo = 500000;  // 120 quarter notes a minute
constexpr double kEpsilon = 1e-7;
// Events and loop turns one render may handle. A tune at any sane tempo
// sends a few dozen events per buffer; a damaged one (a tempo of 1 us a
// quarter note, thousands of notes at one tick) could otherwise keep the
// audio thread busy for ever, so what is left waits for the next buffer.
constexpr int kMaxStepsPerRender = 2048;
}  // namespace

MusicSequencer::MusicSequencer(MusicSynth* synth, int sampleRate, bool rampGain)
    : synth_(synth),
      rate_(sampleRate > 0 ? sampleRate : 48000),
      gainRampFrames_(rampGain ? std::max(1, rate_ / 100) : 1) {}

void MusicSequencer::Reset() {
  if (tune_ && synth_ && live_) synth_->AllNotesOff();
  if (tune_ && sound_ && !live_) sound_->End();
  tune_ = nullptr;
  pending_ = Pending::None;
  pendingTune_ = nullptr;
  std::memset(held_, 0, sizeof held_);
  pubTune_.store(nullptr, std::memory_order_release);
}

void MusicSequencer::SetTempo(uint32_t microsPerQuarter) {
  if (!tune_) return;
  if (tune_->timecode) {
    framesPerTick_ = static_cast<double>(rate_) / tune_->division;
  } else {
    framesPerTick_ = microsPerQuarter * 1e-6 * rate_ / tune_->division;
  }
}

void MusicSequencer::RampGain(float target) {
  gainTarget_ = target;
  gainRampLeft_ = gainRampFrames_;
  gainStep_ = (target - gain_) / static_cast<float>(gainRampFrames_);
}

void MusicSequencer::Start(const MidiTune* tune, float gain) {
  tune_ = tune;
  next_ = 0;
  tick_ = 0.0;
  repeats_ = 0;
  std::memset(held_, 0, sizeof held_);
  live_ = !(sound_ && sound_->Begin(tune));
  if (synth_ && live_) synth_->ResetChannels(ChannelsOnStartProgram(*tune_));
  SetTempo(kDefaultTempo);
  RampGain(gain);
}

void MusicSequencer::Halt() {
  if (synth_ && live_) synth_->AllNotesOff();
  if (sound_ && !live_) sound_->End();
  std::memset(held_, 0, sizeof held_);
  tune_ = nullptr;
}

double MusicSequencer::NextBeat() const {
  if (tune_->timecode) return tick_;
  const double division = tune_->division;
  const double beats = tick_ / division;
  double beat = std::floor(beats);
  if (beats - beat > kEpsilon) beat += 1.0;
  return std::min(beat * division, static_cast<double>(tune_->lengthTicks));
}

void MusicSequencer::Play(const MidiTune* tune, float gain) {
  if (!tune) return;
  if (!tune_) {
    pending_ = Pending::None;
    Start(tune, gain);
    return;
  }
  if (pending_ == Pending::None) pendingTick_ = NextBeat();
  pending_ = Pending::Switch;
  pendingTune_ = tune;
  pendingGain_ = gain;
}

void MusicSequencer::Stop(const MidiTune* tune) {
  if (!tune || !tune_) return;
  if (pending_ == Pending::Switch && pendingTune_ == tune) {
    pending_ = Pending::Stop;
  } else if (pending_ == Pending::None && tune_ == tune) {
    pending_ = Pending::Stop;
    pendingTick_ = NextBeat();
  }
}

void MusicSequencer::Dispatch(const MidiEvent& e) {
  if (e.status == MidiEvent::kTempo) {
    SetTempo(e.tempo);
    return;
  }
  if (!synth_ || !live_) return;
  const int channel = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80:
      synth_->NoteOff(channel, e.data1);
      if (held_[channel][e.data1]) --held_[channel][e.data1];
      break;
    case 0x90:
      if (e.data2 == 0) {
        synth_->NoteOff(channel, e.data1);
        if (held_[channel][e.data1]) --held_[channel][e.data1];
      } else {
        synth_->NoteOn(channel, e.data1, e.data2);
        if (held_[channel][e.data1] < 255) ++held_[channel][e.data1];
      }
      break;
    case 0xA0:
      synth_->KeyPressure(channel, e.data1, e.data2);
      break;
    case 0xB0:
      synth_->ControlChange(channel, e.data1, e.data2);
      break;
    case 0xC0:
      synth_->ProgramChange(channel, e.data1);
      break;
    case 0xD0:
      synth_->ChannelPressure(channel, e.data1);
      break;
    case 0xE0:
      synth_->PitchBend(channel, e.data1 | (e.data2 << 7));
      break;
    default:
      break;
  }
}

// A note still held when the tune wraps around would hang over the repeat.
void MusicSequencer::ReleaseHeldNotes() {
  for (int ch = 0; ch < 16; ++ch) {
    for (int key = 0; key < 128; ++key) {
      if (held_[ch][key]) {
        if (synth_ && live_) synth_->NoteOff(ch, key);
        held_[ch][key] = 0;
      }
    }
  }
}

// The sound can give no more of the tune: the synthesiser plays it on from
// here, its channels set as the tune has set them so far (the notes that
// sound at this moment are not struck again; the next ones come on time).
void MusicSequencer::GoLive() {
  sound_->End();
  live_ = true;
  if (!synth_) return;
  synth_->ResetChannels(ChannelsOnStartProgram(*tune_));
  const std::vector<MidiEvent>& events = tune_->events;
  auto chase = [&](size_t end) {
    for (size_t i = 0; i < end && i < events.size(); ++i) {
      const int kind = events[i].status & 0xF0;
      if (events[i].status != MidiEvent::kTempo && kind != 0x80 && kind != 0x90 && kind != 0xA0) Dispatch(events[i]);
    }
  };
  // A later round begins with the settings the one before ended with.
  if (repeats_ > 0) chase(events.size());
  chase(next_);
}

void MusicSequencer::RenderChunk(float* stereo, int frames) {
  if (tune_ && sound_ && !live_) {
    const int held = std::clamp(sound_->Held(frames), 0, frames);
    if (held < frames) {
      if (held > 0) RenderChunk(stereo, held);
      GoLive();
      RenderChunk(FrameAt(stereo, held), frames - held);
      return;
    }
  }
  // The synthesiser also plays the tail of a live tune that has stopped.
  if (synth_) {
    synth_->Render(stereo, frames);
  } else {
    std::memset(stereo, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  }
  if (sound_) sound_->Mix(stereo, frames);
  for (int i = 0; i < frames; ++i) {
    if (gainRampLeft_ > 0) {
      gain_ += gainStep_;
      if (--gainRampLeft_ == 0) gain_ = gainTarget_;
    }
    float* frame = FrameAt(stereo, i);
    frame[0] *= gain_;
    frame[1] *= gain_;
  }
  frames_ += static_cast<uint64_t>(frames);
}

void MusicSequencer::Render(float* stereo, int frames) {
  int done = 0;
  int steps = 0;
  while (done < frames) {
    if (!tune_ || steps >= kMaxStepsPerRender) {
      RenderChunk(FrameAt(stereo, done), frames - done);
      done = frames;
      break;
    }
    ++steps;
    const std::vector<MidiEvent>& events = tune_->events;
    double target = tune_->lengthTicks;
    if (next_ < events.size()) target = std::min(target, static_cast<double>(events[next_].tick));
    if (pending_ != Pending::None) target = std::min(target, pendingTick_);

    // A slow tempo and a long delta can put the next event centuries away:
    // the count is clamped to one more than this buffer holds before it
    // becomes an int.
    const int left = frames - done;
    const double need = (target - tick_) * framesPerTick_;
    int needFrames = 0;
    if (need >= static_cast<double>(left) + 1.0) {
      needFrames = left + 1;
    } else if (need > kEpsilon) {
      needFrames = static_cast<int>(std::ceil(need - kEpsilon));
    }
    const int n = std::min(needFrames, left);
    if (n > 0) {
      RenderChunk(FrameAt(stereo, done), n);
      done += n;
    }
    if (n < needFrames) {
      tick_ += n / framesPerTick_;
      break;
    }
    tick_ = target;

    // The change of tune comes before any note of the old tune at that tick.
    if (pending_ != Pending::None && tick_ >= pendingTick_) {
      const Pending what = pending_;
      pending_ = Pending::None;
      Halt();
      if (what == Pending::Switch) Start(pendingTune_, pendingGain_);
      continue;
    }
    if (next_ < events.size() && events[next_].tick <= tick_) {
      while (next_ < events.size() && events[next_].tick <= tick_ && steps < kMaxStepsPerRender) {
        Dispatch(events[next_++]);
        ++steps;
      }
      continue;
    }
    if (tick_ >= tune_->lengthTicks) {
      ReleaseHeldNotes();
      if (repeats_ < 2) repeatFrames_[repeats_] = frames_;
      if (repeats_ < 1 << 30) ++repeats_;
      if (sound_ && !live_) sound_->Repeat();
      next_ = 0;
      tick_ = 0.0;
      SetTempo(kDefaultTempo);
    }
  }
  pubTune_.store(tune_, std::memory_order_release);
  pubFrames_.store(frames_, std::memory_order_release);
}

}  // namespace fc
