// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers of the audio tests: fixture files, an offline sound device
// whose mix the test pulls itself, and a synthesiser that records what the
// sequencer sends it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/engine.h"
#include "audio/midi_file.h"
#include "audio/music.h"
#include "audio/music_stream.h"
#include "audio/sound.h"
#include "platform/music_synth.h"

namespace fc::test {

inline std::string FixturePath(const std::string& name) {
  return std::string(FC_TEST_DIR) + "/fixtures/" + name;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A MIDI file's bytes as the sequencer plays them; a failure to parse fails
// the test.
inline MidiTune ParseTune(const std::vector<uint8_t>& bytes) {
  MidiTune tune;
  std::string error;
  EXPECT_TRUE(ParseMidiFile(bytes.data(), bytes.size(), tune, error)) << error;
  return tune;
}

// Interleaved stereo, pulled in device-sized pieces.
inline std::vector<float> PullOffline(int frames, int chunk = 512) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (int done = 0; done < frames; done += chunk) {
    SoundRenderOffline(out.data() + 2 * done, std::min(chunk, frames - done));
  }
  return out;
}

// What the sequencer told the synthesiser, and when (in frames rendered).
struct SynthCall {
  enum Kind { NoteOn, NoteOff, Control, Program, Bend, AllOff, Reset, Keep } kind;
  uint64_t frame;
  int channel;
  int key;
};

// Renders a constant 0.5 on both channels, so the output level shows the
// gain the sequencer applied.
class RecordingSynth : public MusicSynth {
 public:
  explicit RecordingSynth(std::vector<SynthCall>* log) : log_(log) {}
  void NoteOn(int ch, int key, int) override { Log(SynthCall::NoteOn, ch, key); }
  void NoteOff(int ch, int key) override { Log(SynthCall::NoteOff, ch, key); }
  void ControlChange(int ch, int cc, int) override { Log(SynthCall::Control, ch, cc); }
  void ProgramChange(int ch, int program) override { Log(SynthCall::Program, ch, program); }
  void PitchBend(int ch, int) override { Log(SynthCall::Bend, ch, 0); }
  void ChannelPressure(int, int) override {}
  void KeyPressure(int, int, int) override {}
  void AllNotesOff() override { Log(SynthCall::AllOff, -1, -1); }
  void ResetChannels(uint16_t) override { Log(SynthCall::Reset, -1, -1); }
  void SetGain(float) override {}
  void KeepCurrentInstrument(int ch) override { Log(SynthCall::Keep, ch, -1); }
  void Render(float* stereo, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) stereo[i] = 0.5f;
    frame_ += static_cast<uint64_t>(frames);
  }

 private:
  void Log(SynthCall::Kind kind, int ch, int key) { log_->push_back({kind, frame_, ch, key}); }
  std::vector<SynthCall>* log_;
  uint64_t frame_ = 0;
};

// The engine running and an offline sound device for the length of a test.
class OfflineAudio : public ::testing::Test {
 protected:
  static constexpr int kRate = 48000;

  void SetUp() override { SetEngineRunning(true); }
  void TearDown() override {
    DOB_SoundShutdown();
    MusicReleaseAll();
    SetSoundBlockFinder(nullptr);
    SetEngineRunning(false);
  }
  // Sound only, or sound and a recording synthesiser.
  int StartSound(int rate = kRate) { return SoundInitOffline(rate, nullptr); }
  int StartSoundAndMusic(int rate = kRate) {
    calls_.clear();
    return SoundInitOffline(rate, std::make_unique<RecordingSynth>(&calls_));
  }

  std::vector<SynthCall> calls_;
};

// A standard MIDI file put together from its parts.
class SmfBuilder {
 public:
  explicit SmfBuilder(uint16_t division, uint16_t format = 1) : division_(division), format_(format) {}

  SmfBuilder& Track(const std::vector<uint8_t>& events) {
    tracks_.push_back(events);
    return *this;
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    Be16(out, format_);
    Be16(out, static_cast<uint16_t>(tracks_.size()));
    Be16(out, division_);
    for (const auto& t : tracks_) {
      out.insert(out.end(), {'M', 'T', 'r', 'k'});
      const uint32_t n = static_cast<uint32_t>(t.size());
      out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
      out.insert(out.end(), t.begin(), t.end());
    }
    return out;
  }

  // A delta time as a variable-length quantity.
  static void Delta(std::vector<uint8_t>& t, uint32_t d) {
    uint8_t buf[5];
    int n = 0;
    buf[n++] = d & 0x7F;
    while (d >>= 7) buf[n++] = 0x80 | (d & 0x7F);
    while (n) t.push_back(buf[--n]);
  }

  // One note per beat on channel 0 (key `key`, each half a beat long) for
  // `beats` beats, then the end of the track; tempo in microseconds.
  static std::vector<uint8_t> BeatNotes(uint16_t division, int beats, int key, uint32_t tempo = 500000) {
    std::vector<uint8_t> t;
    Delta(t, 0);
    t.insert(t.end(), {0xFF, 0x51, 0x03, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)});
    Delta(t, 0);
    t.insert(t.end(), {0xC0, 0x00});
    for (int b = 0; b < beats; ++b) {
      Delta(t, b == 0 ? 0 : division / 2);
      t.insert(t.end(), {0x90, uint8_t(key), 100});
      Delta(t, division / 2);
      t.insert(t.end(), {0x80, uint8_t(key), 0});
    }
    Delta(t, division / 2);
    t.insert(t.end(), {0xFF, 0x2F, 0x00});
    return t;
  }

 private:
  static void Be16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
  }
  uint16_t division_;
  uint16_t format_;
  std::vector<std::vector<uint8_t>> tracks_;
};

// What the game does to the music, at frames of the output.
struct Step {
  uint64_t frame;
  enum { Play, Stop } what;
  const MidiTune* tune;
};

// The same steps through a worker stream, pulled once each block is ready;
// the output starts where the first tune starts (the worker takes the first
// command a few blocks ahead of the pull).
inline std::vector<float> Streamed(MusicStream& stream, const std::vector<MidiTune*>& known,
                                   const std::vector<Step>& steps, int frames) {
  stream.StartWorker();
  for (MidiTune* tune : known) stream.Prepare(tune);
  std::vector<float> out;
  constexpr int kBlock = 512;
  std::vector<float> block(2 * kBlock);
  size_t next = 0;
  bool started = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (static_cast<int>(out.size()) < 2 * frames && std::chrono::steady_clock::now() < deadline) {
    const uint64_t at = out.size() / 2;
    while (next < steps.size() && steps[next].frame <= at && (started || next == 0)) {
      if (steps[next].what == Step::Play) stream.Play(steps[next].tune, 1.0f);
      else stream.Stop(steps[next].tune);
      ++next;
    }
    if (stream.FramesReady() < static_cast<uint64_t>(kBlock)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    stream.Render(block.data(), kBlock);
    if (!started) {
      // Silence before the first tune starts is not kept.
      const auto first = std::find_if(block.begin(), block.end(), [](float v) { return v != 0.0f; });
      if (first == block.end()) continue;
      started = true;
      out.insert(out.end(), block.begin() + (first - block.begin()) / 2 * 2, block.end());
      continue;
    }
    out.insert(out.end(), block.begin(), block.end());
  }
  out.resize(2 * static_cast<size_t>(frames));
  return out;
}

}  // namespace fc::test
