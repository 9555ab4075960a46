// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The music worker without a synthesiser, playing each tune from the Ogg
// Vorbis block that came with the game: it sounds as the recording it was
// made from, round for round and beat for beat, and a block that is
// missing or damaged leaves its tune silent and the others playing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "audio/midi_file.h"
#include "audio/music_stream.h"
#include "audio/ogg_tune.h"
#include "audio/ogg_tune_writer.h"
#include "audio/tune_recording.h"
#include "audio_test_util.h"
#include "platform/music_synth.h"
#include "platform/vorbis_encoder.h"

namespace fc {
namespace {

namespace fs = std::filesystem;

using test::ParseTune;
using test::SmfBuilder;
using test::Step;
using test::Streamed;

constexpr int kRate = 48000;
constexpr uint16_t kDivision = 96;
constexpr int kBeat = kRate / 2;  // at 120 beats a minute
constexpr int kRound = 4 * kBeat;

// A synthesiser with no grid and no randomness whose notes are tones, as a
// codec meets them in music: each key a sine of its own pitch, let go over
// kRelease frames, so that a round's last note still sounds in the next.
// The right channel is the left at 0.7, so that a swap shows.
class ToneSynth : public MusicSynth {
 public:
  static constexpr int kRelease = 30000;
  void NoteOn(int, int key, int) override { voices_.push_back({key, 0, -1}); }
  void NoteOff(int, int key) override {
    for (Voice& v : voices_)
      if (v.key == key && v.left < 0) v.left = kRelease;
  }
  void ControlChange(int, int, int) override {}
  void ProgramChange(int, int) override {}
  void PitchBend(int, int) override {}
  void ChannelPressure(int, int) override {}
  void KeyPressure(int, int, int) override {}
  void AllNotesOff() override {
    for (Voice& v : voices_)
      if (v.left < 0) v.left = kRelease;
  }
  void ResetChannels(uint16_t) override {}
  void Silence() override { voices_.clear(); }
  void SetGain(float) override {}
  void Render(float* stereo, int frames) override {
    for (int i = 0; i < frames; ++i) {
      double sum = 0.0;
      for (Voice& v : voices_) {
        const double pitch = 440.0 * std::pow(2.0, (v.key - 69) / 12.0);
        const double level = v.left < 0 ? 0.2 : 0.2 * v.left / kRelease;
        sum += level * std::sin(1.0 + 2.0 * M_PI * pitch * static_cast<double>(v.age++) / kRate);
        if (v.left > 0) --v.left;
      }
      voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.left == 0; }),
                    voices_.end());
      stereo[2 * i] = static_cast<float>(sum);
      stereo[2 * i + 1] = static_cast<float>(0.7 * sum);
    }
  }

 private:
  struct Voice {
    int key;
    int64_t age;  // frames since it was struck
    int left;     // frames of release left; -1 while held
  };
  std::vector<Voice> voices_;
};

std::unique_ptr<MusicSynth> OpenToneSynth(int) { return std::make_unique<ToneSynth>(); }
std::atomic<int> g_opens{0};
std::unique_ptr<MusicSynth> OpenNothing(int) {
  ++g_opens;
  return nullptr;
}

// The blocks the stream finds, by resource name.
std::map<std::string, std::vector<uint8_t>> g_blocks;
bool FindTestBlock(const std::string& name, DataBlockView& out) {
  auto it = g_blocks.find(name);
  if (it == g_blocks.end() || it->second.empty()) return false;
  out = {it->second.data(), it->second.size()};
  return true;
}

MusicStream::Recordings Shipped() {
  MusicStream::Recordings recordings;
  recordings.blocks = &FindTestBlock;
  return recordings;
}

// Windows of 50 ms, and the levels a window is judged by: the codec keeps
// each window of the music within 20 dB of the recording (a tone a beat
// early or late, or another round's, is as loud as the music), and leaves
// silence all but silent.
constexpr int kWindow = kRate / 20;
constexpr double kWindowSnrDb = 20.0;
constexpr double kQuietRms = 1e-3;

struct Mismatch {
  uint64_t frame = 0;  // start of the worst window
  double snrDb = INFINITY;
  double quietRms = 0.0;  // loudest error where the recording is silent
};

Mismatch Compare(const std::vector<float>& want, const std::vector<float>& got) {
  Mismatch worst;
  const size_t frames = std::min(want.size(), got.size()) / 2;
  for (size_t at = 0; at + kWindow <= frames; at += kWindow) {
    double signal = 0.0, noise = 0.0;
    for (size_t i = 2 * at; i < 2 * (at + kWindow); ++i) {
      signal += static_cast<double>(want[i]) * want[i];
      noise += static_cast<double>(got[i] - want[i]) * (got[i] - want[i]);
    }
    const double signalRms = std::sqrt(signal / (2 * kWindow));
    const double noiseRms = std::sqrt(noise / (2 * kWindow));
    if (signalRms < kQuietRms) {
      worst.quietRms = std::max(worst.quietRms, noiseRms);
      continue;
    }
    const double snr = 20.0 * std::log10(signalRms / std::max(noiseRms, 1e-12));
    if (snr < worst.snrDb) {
      worst.snrDb = snr;
      worst.frame = at;
    }
  }
  return worst;
}

class ShippedTunesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/fc-shipped-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = std::string(name) + "/";
    low_.source = "data\\music\\low.mid";
    high_.source = "data\\music\\high.mid";
    g_opens = 0;
    // The recordings, made as the desktop makes them.
    MusicStream making(kRate, &OpenToneSynth, 3 * 512, {folder_, "tone synth", ""});
    making.StartWorker();
    making.Prepare(&low_);
    making.Prepare(&high_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (making.RecordingsMade() < 2 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(making.RecordingsMade(), 2);
    making.StopWorker();
    g_blocks.clear();
    g_blocks["tunes\\low.ogg"] = Encoded(low_);
    g_blocks["tunes\\high.ogg"] = Encoded(high_);
  }
  void TearDown() override {
    g_blocks.clear();
    fs::remove_all(folder_);
  }

  std::shared_ptr<TuneRecording> Recording(const MidiTune& tune) const {
    return TuneRecording::Open(folder_, {"tone synth", kRate, ""}, TuneFingerprint(tune));
  }
  std::vector<uint8_t> Encoded(const MidiTune& tune, int rate = kRate) const {
    std::shared_ptr<TuneRecording> recording = Recording(tune);
    EXPECT_NE(recording, nullptr);
    if (!recording) return {};
    const std::vector<float> frames = HeadThenLoop(*recording, recording->HeadFrames(), recording->LoopFrames());
    std::vector<uint8_t> ogg;
    EXPECT_TRUE(EncodeOggTune(frames.data(),
                              {.rate = rate,
                               .fingerprint = TuneFingerprint(tune),
                               .headFrames = recording->HeadFrames(),
                               .loopFrames = recording->LoopFrames(),
                               .quality = 0.3f,
                               .serial = 7},
                              ogg));
    return ogg;
  }
  // The tune's frames as they are, under comments that place its rounds at
  // `head` and `loop` frames.
  std::vector<uint8_t> EncodedSaying(const MidiTune& tune, uint64_t head, uint64_t loop) const {
    std::shared_ptr<TuneRecording> recording = Recording(tune);
    EXPECT_NE(recording, nullptr);
    if (!recording) return {};
    const std::vector<float> frames = HeadThenLoop(*recording, recording->HeadFrames(), recording->LoopFrames());
    char fingerprint[24];
    std::snprintf(fingerprint, sizeof fingerprint, "%016llx", static_cast<unsigned long long>(TuneFingerprint(tune)));
    VorbisEncoding how;
    how.rate = kRate;
    how.serial = 7;
    how.comments = {{OggTune::kHeadTag, std::to_string(head)},
                    {OggTune::kLoopTag, std::to_string(loop)},
                    {OggTune::kTuneTag, fingerprint}};
    std::vector<uint8_t> ogg;
    EXPECT_TRUE(EncodeVorbis(frames.data(), frames.size() / 2, how, ogg));
    return ogg;
  }
  // The steps played from the PCM recordings, as the desktop plays them.
  std::vector<float> FromRecordings(const std::vector<Step>& steps, int frames) {
    MusicStream stream(kRate, &OpenNothing, 3 * 512, {folder_, "tone synth", ""});
    std::vector<float> out = Streamed(stream, {&low_, &high_}, steps, frames);
    stream.StopWorker();
    return out;
  }
  std::vector<float> FromBlocks(const std::vector<Step>& steps, int frames) {
    MusicStream stream(kRate, &OpenNothing, 3 * 512, Shipped());
    std::vector<float> out = Streamed(stream, {&low_, &high_}, steps, frames);
    stream.StopWorker();
    return out;
  }

  std::string folder_;
  MidiTune low_ = ParseTune(SmfBuilder(kDivision).Track(SmfBuilder::BeatNotes(kDivision, 4, 57)).Bytes());
  MidiTune high_ = ParseTune(SmfBuilder(kDivision).Track(SmfBuilder::BeatNotes(kDivision, 4, 69)).Bytes());
};

TEST_F(ShippedTunesTest, TheRecordingsHoldAHeadThatDiffersFromTheLoop) {
  // Else the head and loop could be mixed up unseen.
  std::shared_ptr<TuneRecording> recording = Recording(low_);
  ASSERT_NE(recording, nullptr);
  EXPECT_GT(recording->HeadFrames(), 0u);
  EXPECT_EQ(recording->LoopFrames(), static_cast<uint64_t>(kRound));
}

TEST_F(ShippedTunesTest, PlaysAsTheRecordingsDoRoundForRoundAndSwitchesOnTheSameBeats) {
  // The high tune is asked for in the low one's second beat and starts on
  // its third; the low one in the high one's third round, and starts on
  // the beat after; then three rounds of it.
  const int lowAgain = 48000 + 2 * kRound + 30000;
  const std::vector<Step> steps = {
      {0, Step::Play, &low_}, {30000, Step::Play, &high_}, {static_cast<uint64_t>(lowAgain), Step::Play, &low_}};
  const int frames = lowAgain + kBeat + 3 * kRound;
  const std::vector<float> want = FromRecordings(steps, frames);
  const std::vector<float> got = FromBlocks(steps, frames);
  const Mismatch worst = Compare(want, got);
  EXPECT_GE(worst.snrDb, kWindowSnrDb) << "worst at frame " << worst.frame;
  EXPECT_LE(worst.quietRms, kQuietRms);
  EXPECT_EQ(g_opens.load(), 0);
}

TEST_F(ShippedTunesTest, ATuneStartedAgainOnItsOwnBeatPlaysFromItsStartAsItsLastRoundDiesAway) {
  const std::vector<Step> steps = {{0, Step::Play, &low_}, {kRound + 30000, Step::Play, &low_}};
  const int frames = kRound + 48000 + 2 * kRound;
  const Mismatch worst = Compare(FromRecordings(steps, frames), FromBlocks(steps, frames));
  EXPECT_GE(worst.snrDb, kWindowSnrDb) << "worst at frame " << worst.frame;
}

// How much of `stereo` from frame `from` on is not silence.
float Loudest(const std::vector<float>& stereo, size_t from, size_t to) {
  float loudest = 0.0f;
  for (size_t i = 2 * from; i < std::min(stereo.size(), 2 * to); ++i) loudest = std::max(loudest, std::abs(stereo[i]));
  return loudest;
}

TEST_F(ShippedTunesTest, ATuneWhoseBlockIsMissingOrCannotBePlayedIsSilentAndTheOthersPlay) {
  const std::vector<uint8_t> good = g_blocks["tunes\\low.ogg"];
  const std::shared_ptr<TuneRecording> low = Recording(low_);
  ASSERT_NE(low, nullptr);
  const uint64_t total = low->HeadFrames() + low->LoopFrames();
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2));
  std::vector<uint8_t> noise(good.size());
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  std::vector<uint8_t> garbledHead = good;
  for (size_t i = 0; i < 64; ++i) garbledHead[40 + i] ^= 0x5A;
  // A page that fails its checksum ends the stream there for the decoder.
  std::vector<uint8_t> garbledMiddle = good;
  for (size_t i = good.size() / 2; i < good.size() / 2 + 16; ++i) garbledMiddle[i] ^= 0xA5;
  const struct Case {
    const char* what;
    std::vector<uint8_t> block;  // under the low tune's name; empty: none
  } cases[] = {
      {"no block", {}},
      {"not an Ogg", noise},
      {"cut short", cut},
      {"its headers garbled", garbledHead},
      {"garbled in the middle", garbledMiddle},
      {"the high tune's", g_blocks["tunes\\high.ogg"]},
      {"recorded at another rate", Encoded(low_, 44100)},
      // The two counts add up to the frames held only past 2^64.
      {"its rounds' counts wrapping around", EncodedSaying(low_, UINT64_MAX, total + 1)},
  };
  // The low tune is asked for, then the high one in its second round: it
  // starts on that round's beat (silent as the low one is).
  const std::vector<Step> steps = {{0, Step::Play, &high_}, {kRound + 30000, Step::Play, &low_},
                                   {2 * kRound + 30000, Step::Play, &high_}};
  const int frames = 3 * kRound;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_blocks["tunes\\low.ogg"] = c.block;
    testing::internal::CaptureStderr();
    const std::vector<float> got = FromBlocks(steps, frames);
    const std::string said = testing::internal::GetCapturedStderr();
    // Streamed starts where the first sound does: the high tune at 0.
    EXPECT_GT(Loudest(got, 0, kRound), 0.1f);
    EXPECT_EQ(Loudest(got, kRound + 48000 + kRate / 5, 2 * kRound + 48000), 0.0f);
    EXPECT_GT(Loudest(got, 2 * kRound + 48000, frames), 0.1f);
    EXPECT_NE(said.find("tunes\\low.ogg cannot be played"), std::string::npos) << said;
  }
}

TEST_F(ShippedTunesTest, ABrokenBlockIsSaidOnceAndNotOpenedAgain) {
  g_blocks["tunes\\low.ogg"].clear();
  const std::vector<Step> steps = {
      {0, Step::Play, &high_}, {30000, Step::Play, &low_}, {80000, Step::Play, &high_}, {130000, Step::Play, &low_}};
  testing::internal::CaptureStderr();
  FromBlocks(steps, 200000);
  const std::string said = testing::internal::GetCapturedStderr();
  const size_t first = said.find("tunes\\low.ogg");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(said.find("tunes\\low.ogg", first + 1), std::string::npos) << said;
}

TEST(OggTuneBlockNameTest, TheTunesFileNameUnderTunesAsOgg) {
  const struct {
    const char* tune;
    const char* block;
  } cases[] = {
      {"data\\music\\start.mid", "tunes\\start.ogg"},
      {"data/music/pasue.mid", "tunes\\pasue.ogg"},
      {"win_game.mid", "tunes\\win_game.ogg"},
      {"data\\music\\odd.name.mid", "tunes\\odd.name.ogg"},
  };
  for (const auto& c : cases) EXPECT_EQ(OggTuneBlockName(c.tune), c.block) << c.tune;
}

}  // namespace
}  // namespace fc
