// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The music worker playing tunes from recordings: it sounds as the
// synthesiser playing live does, makes the recordings once, closes the
// synthesiser when all are made, and never opens it in a later run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "audio/midi_file.h"
#include "audio/music_sequencer.h"
#include "audio/music_stream.h"
#include "audio/tune_recording.h"
#include "audio_test_util.h"
#include "platform/music_synth.h"

namespace fc {
namespace {

using test::ParseTune;
using test::Step;
using test::Streamed;

namespace fs = std::filesystem;

constexpr int kRate = 48000;
constexpr int kBlock = 512;

// A synthesiser with no grid and no randomness: each note sounds at a level
// set by its key and, once let go, dies away over kRelease frames, so that
// the last note of a round is still heard at the start of the next.
class LevelSynth : public MusicSynth {
 public:
  static constexpr int kRelease = 30000;
  void NoteOn(int, int key, int) override { voices_.push_back({key, -1}); }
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
      float sum = 0.0f;
      for (Voice& v : voices_) {
        const float level = static_cast<float>(v.key) / 256.0f;
        sum += v.left < 0 ? level : level * static_cast<float>(v.left) / kRelease;
        if (v.left > 0) --v.left;
      }
      voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.left == 0; }),
                    voices_.end());
      stereo[2 * i] = sum;
      stereo[2 * i + 1] = -0.5f * sum;
    }
  }

 private:
  struct Voice {
    int key;
    int left;  // frames of release left; -1 while held
  };
  std::vector<Voice> voices_;
};

std::atomic<int> g_opens{0};
std::unique_ptr<MusicSynth> OpenLevelSynth(int) {
  ++g_opens;
  return std::make_unique<LevelSynth>();
}
std::unique_ptr<MusicSynth> OpenNothing(int) {
  ++g_opens;
  return nullptr;
}

// Division 96 at 120 a minute (a beat is 24000 frames); four beats of one
// key, a half-beat each, the last let go a quarter beat before the end.
std::vector<uint8_t> FourBeatsOf(int key) {
  return {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
      'M', 'T', 'r', 'k', 0, 0, 0, 36,
      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
      0x00, 0x90, static_cast<uint8_t>(key), 100, 0x30, static_cast<uint8_t>(key), 0,
      0x30, static_cast<uint8_t>(key), 100, 0x30, static_cast<uint8_t>(key), 0,
      0x30, static_cast<uint8_t>(key), 100, 0x30, static_cast<uint8_t>(key), 0,
      0x30, static_cast<uint8_t>(key), 100, 0x48, static_cast<uint8_t>(key), 0,
      0x18, 0xFF, 0x2F, 0x00,
  };
}

// The same on an instrument of its own: a program change first.
std::vector<uint8_t> FourBeatsOnProgram(int key, int program) {
  std::vector<uint8_t> smf = FourBeatsOf(key);
  smf[21] = 39;  // the track is three bytes longer
  const uint8_t change[] = {0x00, 0xC0, static_cast<uint8_t>(program)};
  smf.insert(smf.begin() + 22, change, change + 3);
  return smf;
}

// The level synthesiser noting which instruments it keeps in memory at each
// render: the program each channel selects (none until a tune sets the
// channel up), kept when asked, all let go when asked.
struct KeptLog {
  std::mutex lock;
  std::vector<std::set<int>> atRenders;
};
class KeepingSynth : public LevelSynth {
 public:
  explicit KeepingSynth(KeptLog& log) : log_(log) { programs_.fill(kNone); }
  void ProgramChange(int channel, int program) override { programs_[size_t(channel)] = program; }
  void ResetChannels(uint16_t startProgram) override {
    for (int ch = 0; ch < 16; ++ch) programs_[size_t(ch)] = (startProgram >> ch) & 1 ? 0 : kNone;
  }
  void KeepCurrentInstrument(int channel) override {
    if (programs_[size_t(channel)] != kNone) kept_.insert(programs_[size_t(channel)]);
  }
  void ReleaseKeptInstruments() override { kept_.clear(); }
  void Render(float* stereo, int frames) override {
    LevelSynth::Render(stereo, frames);
    std::lock_guard<std::mutex> guard(log_.lock);
    log_.atRenders.push_back(kept_);
  }

 private:
  static constexpr int kNone = -1;
  KeptLog& log_;
  std::array<int, 16> programs_{};
  std::set<int> kept_;
};
KeptLog* g_keptLog = nullptr;
std::unique_ptr<MusicSynth> OpenKeepingSynth(int) {
  ++g_opens;
  return std::make_unique<KeepingSynth>(*g_keptLog);
}

// The synthesiser playing the steps live, as the game heard them before.
std::vector<float> Live(const std::vector<Step>& steps, int frames) {
  LevelSynth synth;
  MusicSequencer seq(&synth, kRate);
  std::vector<float> out(2 * static_cast<size_t>(frames));
  size_t next = 0;
  for (int done = 0; done < frames; done += kBlock) {
    while (next < steps.size() && steps[next].frame <= static_cast<uint64_t>(done)) {
      if (steps[next].what == Step::Play) seq.Play(steps[next].tune, 1.0f);
      else seq.Stop(steps[next].tune);
      ++next;
    }
    seq.Render(out.data() + 2 * done, std::min(kBlock, frames - done));
  }
  return out;
}

class RecordedMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/fc-recorded-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = std::string(name) + "/";
    g_opens = 0;
  }
  void TearDown() override { fs::remove_all(folder_); }

  int Files() const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) n += entry.is_regular_file();
    return n;
  }
  static void WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  std::string folder_;
  MidiTune low_ = ParseTune(FourBeatsOf(40));
  MidiTune high_ = ParseTune(FourBeatsOf(80));
};

// Largest difference between two renders over [from, to) frames.
float MaxDifference(const std::vector<float>& a, const std::vector<float>& b, uint64_t from, uint64_t to) {
  float worst = 0.0f;
  for (uint64_t i = 2 * from; i < 2 * to && i < a.size() && i < b.size(); ++i)
    worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

constexpr float kStep = 1.5f / 32767.0f;  // a 16-bit step and the rounding
constexpr int kRound = 4 * 24000;

TEST_F(RecordedMusicTest, ARecordedTuneSoundsAsItDoesLiveInEveryRoundThisRunAndTheNext) {
  const std::vector<Step> steps = {{0, Step::Play, &low_}};
  const int frames = 3 * kRound + 5000;
  const std::vector<float> live = Live(steps, frames);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "recording" : "from the recordings");
    g_opens = 0;
    MusicStream stream(kRate, &OpenLevelSynth, 3 * kBlock, {folder_, "level synth", ""});
    const std::vector<float> got = Streamed(stream, {&low_, &high_}, steps, frames);
    // Round one (from the recordings: its head, then the loop once the two
    // differ by less than a hundredth in level), the start of round two
    // (the last note of round one dies away in it), and the rounds after.
    EXPECT_LE(MaxDifference(live, got, 0, kRound), 0.02f * 40.0f / 256.0f + kStep);
    EXPECT_LE(MaxDifference(live, got, kRound, kRound + 30000), kStep);
    EXPECT_LE(MaxDifference(live, got, kRound + 30000, frames), kStep);
    // Both known tunes are recorded; then the synthesiser is closed, and
    // the next run never opens it.
    WaitFor([&] { return !stream.SynthOpen() && Files() == 2; });
    EXPECT_FALSE(stream.SynthOpen());
    EXPECT_EQ(Files(), 2);
    EXPECT_EQ(g_opens.load(), run == 0 ? 1 : 0);
    stream.StopWorker();
  }
  // The head holds the dying note; the rest of round one is the loop's.
  auto rec = TuneRecording::Open(folder_, {"level synth", kRate, ""}, TuneFingerprint(low_));
  ASSERT_NE(rec, nullptr);
  EXPECT_GT(rec->HeadFrames(), 0u);
  EXPECT_LT(rec->HeadFrames(), static_cast<uint64_t>(kRound));
}

TEST_F(RecordedMusicTest, AChangeOfTuneOnTheBeatSoundsAsLiveButForTheDyingNotes) {
  // The high tune is asked for in the middle of the low one's second beat:
  // it starts on the third beat (frame 48000).
  const std::vector<Step> steps = {{0, Step::Play, &low_}, {30000, Step::Play, &high_}, {150000, Step::Stop, &high_}};
  const int frames = 150000 + 24000 + 40000;
  const std::vector<float> live = Live(steps, frames);
  MusicStream stream(kRate, &OpenLevelSynth, 3 * kBlock, {folder_, "level synth", ""});
  const std::vector<float> got = Streamed(stream, {&low_, &high_}, steps, frames);
  EXPECT_LE(MaxDifference(live, got, 0, 48000), kStep);
  // Live, the low tune's held note dies away over kRelease frames; here the
  // low tune as a whole dies away within 200 ms (9600 frames), and the
  // high tune sounds as live.
  const float held = 40.0f / 256.0f;
  EXPECT_LE(MaxDifference(live, got, 48000, 48000 + LevelSynth::kRelease), held + kStep);
  EXPECT_LE(MaxDifference(live, got, 48000 + LevelSynth::kRelease, 168000), kStep);
  // The stop comes on the beat after frame 150000 (168000); then the tune
  // falls by e every 40 ms (1920 frames), and is silent after 200 ms.
  const std::vector<float> silence(got.size(), 0.0f);
  const float loudest = 2.0f * 80.0f / 256.0f + kStep;  // a note and the one before, dying
  EXPECT_LE(MaxDifference(got, silence, 168000 + 1920, 168000 + 1921), loudest / 2.7f);
  EXPECT_LE(MaxDifference(got, silence, 168000 + 4 * 1920, 168000 + 9600), loudest / 50.0f);
  EXPECT_EQ(MaxDifference(got, silence, 168000 + 9600 + 1, frames), 0.0f);
  stream.StopWorker();
}

// A first run holds one tune's instruments at a time: the tune being
// recorded keeps its own, and lets go of the one recorded before. Neither
// tune plays the start program (each selects its own first), so it is
// never kept.
TEST_F(RecordedMusicTest, EachTuneIsRecordedWithOnlyItsOwnInstrumentsKept) {
  MidiTune strings = ParseTune(FourBeatsOnProgram(40, 48));
  MidiTune flute = ParseTune(FourBeatsOnProgram(80, 73));
  KeptLog log;
  g_keptLog = &log;
  MusicStream stream(kRate, &OpenKeepingSynth, 3 * kBlock, {folder_, "keeping synth", ""});
  Streamed(stream, {&strings, &flute}, {{0, Step::Play, &strings}}, kRound / 2);
  WaitFor([&] { return !stream.SynthOpen() && Files() == 2; });
  stream.StopWorker();
  g_keptLog = nullptr;
  ASSERT_EQ(Files(), 2);
  bool keptStrings = false, keptFlute = false;
  for (const std::set<int>& kept : log.atRenders) {
    EXPECT_FALSE(kept.count(48) && kept.count(73)) << "both tunes' instruments kept at once";
    EXPECT_FALSE(kept.count(0)) << "the start program kept, which no tune plays";
    keptStrings = keptStrings || kept.count(48);
    keptFlute = keptFlute || kept.count(73);
  }
  EXPECT_TRUE(keptStrings);
  EXPECT_TRUE(keptFlute);
}

TEST_F(RecordedMusicTest, WithNoPlaceForRecordingsTheTunesPlayLive) {
  const std::vector<Step> steps = {{0, Step::Play, &low_}};
  const int frames = 2 * kRound;
  const std::vector<float> live = Live(steps, frames);
  MusicStream stream(kRate, &OpenLevelSynth, 3 * kBlock, {folder_ + "no/such/folder/", "level synth", ""});
  const std::vector<float> got = Streamed(stream, {&low_}, steps, frames);
  EXPECT_LE(MaxDifference(live, got, 0, frames), 1e-6f);
  EXPECT_TRUE(stream.SynthOpen());
  stream.StopWorker();
}

TEST_F(RecordedMusicTest, ADamagedRecordingIsMadeAgain) {
  {
    std::ofstream out(folder_ + TuneRecording::FileName(TuneFingerprint(low_)), std::ios::binary);
    out << "FCTUNE1\nnot really";
  }
  const std::vector<Step> steps = {{0, Step::Play, &low_}};
  const int frames = 2 * kRound;
  const std::vector<float> live = Live(steps, frames);
  MusicStream stream(kRate, &OpenLevelSynth, 3 * kBlock, {folder_, "level synth", ""});
  const std::vector<float> got = Streamed(stream, {&low_}, steps, frames);
  EXPECT_LE(MaxDifference(live, got, 0, frames), kStep);
  WaitFor([&] { return stream.RecordingsMade() == 1; });
  EXPECT_EQ(stream.RecordingsMade(), 1);
  stream.StopWorker();
  EXPECT_NE(TuneRecording::Open(folder_, {"level synth", kRate, ""}, TuneFingerprint(low_)), nullptr);
}

TEST_F(RecordedMusicTest, ARecordingWhoseSamplesAreSpoiledIsNotPlayedButMadeAgain) {
  const std::string path = folder_ + TuneRecording::FileName(TuneFingerprint(low_));
  {
    MusicStream making(kRate, &OpenLevelSynth, 3 * kBlock, {folder_, "level synth", ""});
    making.StartWorker();
    making.Prepare(&low_);
    WaitFor([&] { return making.RecordingsMade() == 1; });
    ASSERT_EQ(making.RecordingsMade(), 1);
  }
  // Every sample byte from a tenth of the file on turned to noise; the
  // header is as written.
  {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    const auto size = static_cast<std::streamoff>(fs::file_size(path));
    std::vector<char> noise(static_cast<size_t>(size - size / 10));
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 2654435761u >> 13);
    file.seekp(size / 10);
    file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  g_opens = 0;
  const std::vector<Step> steps = {{0, Step::Play, &low_}};
  const int frames = 2 * kRound;
  const std::vector<float> live = Live(steps, frames);
  MusicStream stream(kRate, &OpenLevelSynth, 3 * kBlock, {folder_, "level synth", ""});
  const std::vector<float> got = Streamed(stream, {&low_}, steps, frames);
  EXPECT_LE(MaxDifference(live, got, 0, frames), kStep);
  WaitFor([&] { return stream.RecordingsMade() == 1; });
  EXPECT_EQ(stream.RecordingsMade(), 1);
  EXPECT_EQ(g_opens.load(), 1);
  stream.StopWorker();
  auto rec = TuneRecording::Open(folder_, {"level synth", kRate, ""}, TuneFingerprint(low_));
  ASSERT_NE(rec, nullptr);
  EXPECT_TRUE(rec->Check());
}

TEST_F(RecordedMusicTest, WithNoSoundfontTheRecordingsMadeBeforePlayAndAnotherSoundfontHasThemMadeAgain) {
  const std::vector<Step> steps = {{0, Step::Play, &low_}};
  const int frames = 2 * kRound;
  const std::vector<float> live = Live(steps, frames);
  struct Run {
    const char* what;
    const char* soundfont;  // as found; empty: none
    MusicStream::SynthOpener open;
    int opens;  // of the synthesiser
    int made;   // recordings
  } runs[] = {
      {"font A: recorded", "soundfont A", &OpenLevelSynth, 1, 1},
      {"no soundfont: played from font A's", "", &OpenNothing, 0, 0},
      {"font A again: played", "soundfont A", &OpenLevelSynth, 0, 0},
      {"font B: recorded again", "soundfont B", &OpenLevelSynth, 1, 1},
      {"no soundfont: played from font B's", "", &OpenNothing, 0, 0},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    g_opens = 0;
    MusicStream stream(kRate, run.open, 3 * kBlock, {folder_, "level synth", run.soundfont});
    const std::vector<float> got = Streamed(stream, {&low_}, steps, frames);
    EXPECT_LE(MaxDifference(live, got, 0, frames), 0.02f * 40.0f / 256.0f + kStep);
    if (run.made > 0) WaitFor([&] { return stream.RecordingsMade() == run.made; });
    stream.StopWorker();
    EXPECT_EQ(g_opens.load(), run.opens);
    EXPECT_EQ(stream.RecordingsMade(), run.made);
  }
}

// Files of this process can grow to `bytes` at most while it lives (a disk
// that fills up); a write beyond fails instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  sighandler_t oldSignal_ = SIG_DFL;
};

TEST_F(RecordedMusicTest, ATuneWhoseRecordingCannotBeWrittenPlaysOnLiveFromWhereItIs) {
  const std::vector<Step> steps = {{0, Step::Play, &low_}};
  const int frames = 3 * kRound;
  const std::vector<float> live = Live(steps, frames);
  std::vector<float> got;
  {
    // The file takes the first 25000 frames (100000 bytes) of the first
    // round, whatever the blocks they come in; the other tune is not
    // recorded while this one needs the synthesiser.
    const FileSizeLimit full(100000);
    MusicStream stream(kRate, &OpenLevelSynth, 3 * kBlock, {folder_, "level synth", ""});
    got = Streamed(stream, {&low_, &high_}, steps, frames);
    stream.StopWorker();
    EXPECT_EQ(stream.RecordingsMade(), 0);
  }
  // As live up to where the recording ends; from there the synthesiser
  // plays on without the notes that sounded then (the one struck at 24000
  // frames and the one before it, dying): silence up to the next note, at
  // 48000. Then it lacks only the note of 24000, let go at 36000 and gone
  // 30000 frames later, and sounds as live from there.
  const float note = 40.0f / 256.0f;
  const std::vector<float> silence(got.size(), 0.0f);
  EXPECT_LE(MaxDifference(live, got, 0, 25000), kStep);
  EXPECT_EQ(MaxDifference(got, silence, 25000, 48000), 0.0f);
  EXPECT_LE(MaxDifference(live, got, 48000, 66000), note + kStep);
  EXPECT_LE(MaxDifference(live, got, 66000, frames), kStep);
  EXPECT_EQ(g_opens.load(), 1);
}

TEST_F(RecordedMusicTest, ATuneWhoseRecordingFailsInItsLastBlockPlaysOnLive) {
  // The file takes all but the last 100 frames of the two rounds, so the
  // write that would end the loop is the one that fails.
  const std::vector<Step> steps = {{0, Step::Play, &low_}};
  const int frames = 3 * kRound;
  const std::vector<float> live = Live(steps, frames);
  const int end = 2 * kRound - 100;
  std::vector<float> got;
  {
    const FileSizeLimit full(4 * static_cast<rlim_t>(end));
    MusicStream stream(kRate, &OpenLevelSynth, 3 * kBlock, {folder_, "level synth", ""});
    got = Streamed(stream, {&low_}, steps, frames);
    stream.StopWorker();
    EXPECT_EQ(stream.RecordingsMade(), 0);
  }
  // As live up to where the recording ends; then the synthesiser plays on
  // without the note struck at 168000 frames, which has died away by
  // 216000, and as live from there.
  EXPECT_LE(MaxDifference(live, got, 0, end), kStep);
  EXPECT_LE(MaxDifference(live, got, 2 * kRound + kRound / 4, frames), kStep);
  EXPECT_EQ(g_opens.load(), 1);
}

TEST_F(RecordedMusicTest, WithoutASynthesiserOrRecordingsThereIsSilenceAndNoRetrying) {
  MusicStream stream(kRate, &OpenNothing, 3 * kBlock, {folder_, "level synth", ""});
  stream.StartWorker();
  stream.Prepare(&low_);
  stream.Play(&low_, 1.0f);
  std::vector<float> block(2 * kBlock);
  float loudest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    WaitFor([&] { return stream.FramesReady() >= static_cast<uint64_t>(kBlock); });
    stream.Render(block.data(), kBlock);
    for (float v : block) loudest = std::max(loudest, std::abs(v));
  }
  EXPECT_EQ(loudest, 0.0f);
  EXPECT_EQ(g_opens.load(), 1);
  EXPECT_EQ(Files(), 0);
  stream.StopWorker();
}

}  // namespace
}  // namespace fc
