// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// MIDI files: the reader, then the sequencer playing what it read for a few
// seconds into a synthesiser that checks the messages. With
// FC_FUZZ_MIDI_READER_ONLY set in the environment only the reader runs
// (to go on fuzzing it while a sequencer finding is open).
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/midi_file.h"
#include "audio/music_sequencer.h"
#include "fuzz_support.h"
#include "platform/music_synth.h"

namespace {

class CountingSynth : public fc::MusicSynth {
 public:
  void NoteOn(int channel, int key, int velocity) override { Check(channel, key, velocity); }
  void NoteOff(int channel, int key) override { Check(channel, key, 0); }
  void ControlChange(int channel, int controller, int value) override { Check(channel, controller, value); }
  void ProgramChange(int channel, int program) override { Check(channel, program, 0); }
  void PitchBend(int channel, int value) override {
    if (channel < 0 || channel > 15 || value < 0 || value > 16383) __builtin_trap();
  }
  void ChannelPressure(int channel, int value) override { Check(channel, value, 0); }
  void KeyPressure(int channel, int key, int value) override { Check(channel, key, value); }
  void AllNotesOff() override {}
  void ResetChannels(uint16_t) override {}
  void SetGain(float) override {}
  void Render(float* stereo, int frames) override {
    for (int i = 0; i < frames * 2; ++i) stereo[i] = 0.0f;
  }

 private:
  // Channel messages carry a channel and two 7-bit data bytes.
  static void Check(int channel, int a, int b) {
    if (channel < 0 || channel > 15 || a < 0 || a > 127 || b < 0 || b > 127) __builtin_trap();
  }
};

constexpr int kRate = 22050;         // frames per second
constexpr int kBlock = 512;          // frames per render call, as a device asks
constexpr int kSeconds = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::fuzz::WorkFolder();
  fc::MidiTune tune;
  std::string error;
  if (!fc::ParseMidiFile(data, size, tune, error)) return 0;
  for (size_t i = 1; i < tune.events.size(); ++i)
    if (tune.events[i].tick < tune.events[i - 1].tick) __builtin_trap();
  static const bool readerOnly = std::getenv("FC_FUZZ_MIDI_READER_ONLY") != nullptr;
  if (readerOnly) return 0;
  CountingSynth synth;
  fc::MusicSequencer sequencer(&synth, kRate);
  sequencer.Play(&tune, 1.0f);
  std::vector<float> stereo(kBlock * 2);
  for (int done = 0; done < kRate * kSeconds; done += kBlock) sequencer.Render(stereo.data(), kBlock);
  sequencer.Stop(&tune);
  sequencer.Render(stereo.data(), kBlock);
  return 0;
}
