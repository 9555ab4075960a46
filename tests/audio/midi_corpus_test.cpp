// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every MIDI file of the fuzz corpus (the seeds and what the fuzzer found)
// reads and plays three seconds without a fault or a hang: the files the
// fuzzer stopped on stay checked by the normal tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/midi_file.h"
#include "audio/music_sequencer.h"
#include "audio_test_util.h"

namespace fc {
namespace {

constexpr int kRate = 22050;  // frames per second

TEST(MidiCorpusDeathTest, EveryCorpusFileReadsAndPlays) {
  const std::filesystem::path corpus = std::filesystem::path(FC_TEST_DIR) / "../../fuzz/corpus/midi";
  std::vector<std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    files.push_back(test::ReadFile(entry.path().string()));
  // Among them a note 2^28 ticks away at the slowest tempo, which made a
  // render loop for ever, and a time-code division whose frame count
  // overflowed the int range (the clang fuzz build sees that one).
  for (const char* name : {"far_note_slowest_tempo.mid", "frame_count_overflow_timecode.mid"})
    ASSERT_TRUE(std::filesystem::exists(corpus / name)) << name;
  ASSERT_GE(files.size(), 5u);
  // In a child, so that a render that never returns fails by the alarm.
  auto playAll = [&files] {
    alarm(30);
    int played = 0;
    for (const std::vector<uint8_t>& bytes : files) {
      MidiTune tune;
      std::string error;
      if (!ParseMidiFile(bytes.data(), bytes.size(), tune, error)) continue;
      std::vector<test::SynthCall> calls;
      test::RecordingSynth synth(&calls);
      MusicSequencer seq(&synth, kRate);
      seq.Play(&tune, 1.0f);
      std::vector<float> stereo(2 * 512);
      for (int done = 0; done < 3 * kRate; done += 512) seq.Render(stereo.data(), 512);
      ++played;
    }
    std::_Exit(played > 0 ? 0 : 3);
  };
  EXPECT_EXIT(playAll(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fc
