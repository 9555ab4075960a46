// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Tunes: the MIDI reader, the sequencer's beat-aligned starts and stops and
// endless repeat (with a synthesiser that records what it is told), the
// DOB_Music family, and the real synthesiser making sound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <atomic>
#include <chrono>

#include "audio/midi_file.h"
#include "audio/music_sequencer.h"
#include "audio/music_stream.h"
#include "audio_test_util.h"
#include "res/data_blocks.h"

namespace fc {
namespace {

using test::ParseTune;

using test::PullOffline;
using test::RecordingSynth;
using test::SmfBuilder;
using test::SynthCall;

constexpr int kRate = 48000;
constexpr int kBeat = kRate / 2;  // 120 quarter notes a minute

// Format 1, division 96: a tempo track and a track of four beats of middle
// C on channel 0 (using running status), ending after four beats.
const uint8_t kFourBeats[] = {
    'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96,
    'M', 'T', 'r', 'k', 0, 0, 0, 11,
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us per quarter
    0x00, 0xFF, 0x2F, 0x00,
    'M', 'T', 'r', 'k', 0, 0, 0, 33,
    0x00, 0xC0, 0x05,                          // program 5
    0x00, 0x90, 60, 100,  0x30, 60, 0,         // beat 0 (note-off as velocity 0)
    0x30, 60, 100,        0x30, 60, 0,         // beat 1, running status
    0x30, 60, 100,        0x30, 60, 0,         // beat 2
    0x30, 60, 100,        0x30, 0x80, 60, 0,   // beat 3, a real note-off
    0x30, 0xFF, 0x2F, 0x00,
};

std::vector<uint64_t> NoteOnFrames(const std::vector<SynthCall>& calls, int key) {
  std::vector<uint64_t> frames;
  for (const SynthCall& c : calls) {
    if (c.kind == SynthCall::NoteOn && c.key == key) frames.push_back(c.frame);
  }
  return frames;
}

std::vector<uint64_t> Frames(const std::vector<SynthCall>& calls, SynthCall::Kind kind) {
  std::vector<uint64_t> frames;
  for (const SynthCall& c : calls) {
    if (c.kind == kind) frames.push_back(c.frame);
  }
  return frames;
}

void RenderFrames(MusicSequencer& seq, int frames) {
  std::vector<float> out(2 * 512);
  for (int done = 0; done < frames; done += 512) seq.Render(out.data(), std::min(512, frames - done));
}

TEST(MidiFileTest, ReadsHeaderTracksAndRunningStatus) {
  MidiTune tune = ParseTune(std::vector<uint8_t>(std::begin(kFourBeats), std::end(kFourBeats)));
  EXPECT_EQ(tune.division, 96);
  EXPECT_FALSE(tune.timecode);
  EXPECT_EQ(tune.lengthTicks, 384u);
  int noteOns = 0, noteOffs = 0, tempos = 0;
  for (const MidiEvent& e : tune.events) {
    if (e.status == MidiEvent::kTempo) {
      ++tempos;
      EXPECT_EQ(e.tempo, 500000u);
    } else if ((e.status & 0xF0) == 0x90 && e.data2 > 0) {
      EXPECT_EQ(e.tick % 96, 0u);
      ++noteOns;
    } else if ((e.status & 0xF0) == 0x80 || (e.status & 0xF0) == 0x90) {
      ++noteOffs;
    }
  }
  EXPECT_EQ(tempos, 1);
  EXPECT_EQ(noteOns, 4);
  EXPECT_EQ(noteOffs, 4);
  EXPECT_TRUE(std::is_sorted(tune.events.begin(), tune.events.end(),
                             [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; }));
}

TEST(MidiFileTest, RejectsWhatIsNotAMidiFile) {
  std::vector<uint8_t> good(std::begin(kFourBeats), std::end(kFourBeats));
  std::vector<uint8_t> cut(good.begin(), good.end() - 10);
  std::vector<uint8_t> noHeader = good;
  noHeader[0] = 'X';
  std::vector<uint8_t> zeroDivision = good;
  zeroDivision[12] = zeroDivision[13] = 0;
  for (const auto& bytes : {cut, noHeader, zeroDivision, std::vector<uint8_t>{}}) {
    MidiTune tune;
    std::string error;
    EXPECT_FALSE(ParseMidiFile(bytes.data(), bytes.size(), tune, error));
    EXPECT_FALSE(error.empty());
  }
}

// A channel needs the start program only where a note comes before any
// program change of its own; one left out is silent for want of an
// instrument when the tune plays it.
TEST(MidiFileTest, TheChannelsOnTheStartProgramAreThoseThatStrikeANoteBeforeAProgramChange) {
  auto at = [](uint32_t tick, uint8_t status, uint8_t data1, uint8_t data2 = 0) {
    MidiEvent e;
    e.tick = tick;
    e.status = status;
    e.data1 = data1;
    e.data2 = data2;
    if (status == MidiEvent::kTempo) e.tempo = 500000;
    return e;
  };
  const struct {
    const char* what;
    std::vector<MidiEvent> events;
    uint16_t expected;
  } cases[] = {
      {"no events", {}, 0},
      {"a note with no program change", {at(0, 0x90, 60, 100)}, 1u << 0},
      {"a program change first", {at(0, 0xC0, 40), at(0, 0x90, 60, 100)}, 0},
      {"a program change after the first note",
       {at(0, 0x90, 60, 100), at(96, 0xC0, 40), at(96, 0x90, 62, 100)},
       1u << 0},
      {"only controllers, bends and pressure", {at(0, 0xB3, 7, 90), at(0, 0xE3, 0, 64), at(0, 0xD3, 30)}, 0},
      {"a note-on of velocity 0 strikes nothing", {at(0, 0x92, 60, 0), at(96, 0xC2, 40), at(96, 0x92, 60, 100)}, 0},
      {"a bank select alone keeps the start program", {at(0, 0xB1, 0, 1), at(0, 0x91, 60, 100)}, 1u << 1},
      {"the drum channel", {at(0, 0x99, 36, 100)}, 1u << 9},
      {"another channel's program change", {at(0, 0xC1, 40), at(0, 0x90, 60, 100)}, 1u << 0},
      {"the last channel, after a tempo change", {at(0, MidiEvent::kTempo, 0), at(0, 0x9F, 60, 100)}, 1u << 15},
      {"several channels",
       {at(0, 0xC2, 48), at(0, 0x92, 60, 100), at(0, 0x99, 36, 100), at(0, 0x94, 64, 100), at(480, 0xC4, 73)},
       (1u << 9) | (1u << 4)},
  };
  for (const auto& c : cases) {
    MidiTune tune;
    tune.events = c.events;
    EXPECT_EQ(ChannelsOnStartProgram(tune), c.expected) << c.what;
  }
}

// Tune A plays middle C (60) on every beat, tune B plays 72; both are four
// beats long at 120 beats a minute, so a beat is 24000 frames.
TEST(MusicSequencerTest, StartsAndStopsOnTheNextBeat) {
  const MidiTune a = ParseTune(SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 60)).Bytes());
  const MidiTune b = ParseTune(SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 72)).Bytes());
  const MidiTune fast = ParseTune(SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 60, 250000)).Bytes());
  std::vector<uint8_t> timecodeBytes = SmfBuilder(0xE728).Track(SmfBuilder::BeatNotes(40, 4, 60)).Bytes();
  const MidiTune timecode = ParseTune(timecodeBytes);  // 25 frames of 40 ticks: 1000 ticks a second

  enum Action { PlayB, StopA, PlayA };
  struct Case {
    const char* what;
    const MidiTune* first;
    int framesBefore;
    Action action;
    uint64_t changeAt;     // frame of the switch or stop
    const MidiTune* after; // sounding once it happened
    int afterKey;          // first key heard after the change (0: none)
  };
  const Case cases[] = {
      {"switch in the middle of a beat", &a, 7000, PlayB, kBeat, &b, 72},
      {"switch just after a beat", &a, kBeat + 100, PlayB, 2 * kBeat, &b, 72},
      {"switch exactly on a beat is at once", &a, kBeat, PlayB, kBeat, &b, 72},
      {"stop waits for the beat", &a, 30000, StopA, 2 * kBeat, nullptr, 0},
      {"restart of the current tune from its start", &a, 7000, PlayA, kBeat, &a, 60},
      {"switch near the end waits for the repeat point", &a, 4 * kBeat - 50, PlayB, 4 * kBeat, &b, 72},
      {"a faster tempo has shorter beats", &fast, 3000, PlayB, kBeat / 2, &b, 72},
      {"a time-code tune switches at once", &timecode, 7000, PlayB, 7000, &b, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SynthCall> calls;
    RecordingSynth synth(&calls);
    MusicSequencer seq(&synth, kRate);
    seq.Play(c.first, 1.0f);
    RenderFrames(seq, c.framesBefore);
    if (c.action == PlayB) seq.Play(&b, 1.0f);
    if (c.action == StopA) seq.Stop(c.first);
    if (c.action == PlayA) seq.Play(c.first, 1.0f);
    const size_t before = calls.size();
    RenderFrames(seq, 3 * kBeat);
    std::vector<SynthCall> later(calls.begin() + before, calls.end());

    // The old tune's notes are released at the change and not before.
    const std::vector<uint64_t> offs = Frames(later, SynthCall::AllOff);
    ASSERT_FALSE(offs.empty());
    EXPECT_NEAR(double(offs.front()), double(c.changeAt), 1.0);
    for (const SynthCall& call : later) {
      if (call.kind == SynthCall::NoteOn && call.frame >= offs.front() + 1) {
        EXPECT_EQ(call.key, c.afterKey) << "at frame " << call.frame;
      }
    }
    if (c.afterKey) {
      const std::vector<uint64_t> ons = NoteOnFrames(later, c.afterKey);
      ASSERT_FALSE(ons.empty());
      EXPECT_NEAR(double(ons.front()), double(c.changeAt), 1.0);
      EXPECT_EQ(Frames(later, SynthCall::Reset).front(), offs.front());
    } else {
      EXPECT_TRUE(NoteOnFrames(later, 60).empty() ||
                  NoteOnFrames(later, 60).back() < offs.front());
    }
    EXPECT_EQ(seq.SoundingTune(), c.after);
  }
}

TEST(MusicSequencerTest, RepeatsEndlesslyAndReleasesHeldNotesAtTheRepeat) {
  // A note held over the end of the tune (no note-off before it ends).
  std::vector<uint8_t> t;
  t.insert(t.end(), {0x00, 0x90, 64, 90, 0x83, 0x00, 0xFF, 0x2F, 0x00});  // ends at tick 384
  const MidiTune held = ParseTune(SmfBuilder(96).Track(t).Bytes());
  const MidiTune a = ParseTune(SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 60)).Bytes());

  std::vector<SynthCall> calls;
  RecordingSynth synth(&calls);
  MusicSequencer seq(&synth, kRate);
  seq.Play(&a, 1.0f);
  RenderFrames(seq, 3 * 4 * kBeat + 10);  // three times round
  const std::vector<uint64_t> ons = NoteOnFrames(calls, 60);
  ASSERT_EQ(ons.size(), 13u);
  for (size_t i = 0; i < ons.size(); ++i) EXPECT_NEAR(double(ons[i]), double(i * kBeat), 1.0);
  EXPECT_EQ(seq.SoundingTune(), &a);

  calls.clear();
  MusicSequencer seq2(&synth, kRate);
  seq2.Play(&held, 1.0f);
  RenderFrames(seq2, 4 * kBeat + 10);
  int offs = 0;
  for (const SynthCall& c : calls) offs += c.kind == SynthCall::NoteOff && c.key == 64;
  EXPECT_EQ(offs, 1);
}

// A damaged tune must not hold the audio thread. Run in a child process, so
// that a render that never returns fails the test (by the alarm) instead
// of hanging it.
TEST(MusicSequencerDeathTest, AnEventPastTheIntRangeOfFramesCannotHangARender) {
  // 40 bytes: division 1, the slowest tempo (16.8 s a beat), then a note
  // 2^28 - 1 ticks later: some 2 * 10^14 frames away, past the int range.
  const uint8_t farNote[] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 1,
      'M', 'T', 'r', 'k', 0, 0, 0, 18,
      0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100,
      0x00, 0xFF, 0x2F, 0x00,
  };
  static_assert(sizeof farNote == 40);
  const MidiTune tune = ParseTune(std::vector<uint8_t>(farNote, farNote + sizeof farNote));
  EXPECT_EXIT(
      {
        alarm(10);
        std::vector<SynthCall> calls;
        RecordingSynth synth(&calls);
        MusicSequencer seq(&synth, kRate);
        seq.Play(&tune, 1.0f);
        RenderFrames(seq, 2 * kRate);
        std::_Exit(seq.SoundingTune() == &tune && seq.FramesRendered() == 2u * kRate ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// A recorded sound that has the first `frames` frames of the tune only.
class CutShortSound : public TuneSound {
 public:
  explicit CutShortSound(uint64_t frames) : frames_(frames) {}
  bool Begin(const MidiTune*) override { return true; }
  void Repeat() override {}
  void End() override { ended_ = true; }
  void Mix(float*, int frames) override { at_ += static_cast<uint64_t>(frames); }
  int Held(int frames) override {
    return static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(frames), frames_ - std::min(at_, frames_)));
  }
  bool ended_ = false;

 private:
  const uint64_t frames_;
  uint64_t at_ = 0;
};

TEST(MusicSequencerTest, ASoundThatRunsOutHandsTheTuneToTheSynthesiserAtTheSameFrame) {
  // Program 5 and volume 90 on channel 0, then key 60 for half a beat and
  // key 62 on the second beat (a beat is 24000 frames).
  const MidiTune tune = ParseTune(SmfBuilder(96)
                                      .Track({0x00, 0xC0, 0x05, 0x00, 0xB0, 0x07, 90, 0x00, 0x90, 60, 100, 0x30, 0x80, 60,
                                              0, 0x30, 0x90, 62, 100, 0x30, 0x80, 62, 0, 0x30, 0xFF, 0x2F, 0x00})
                                      .Bytes());
  std::vector<SynthCall> calls;
  RecordingSynth synth(&calls);
  CutShortSound sound(6000);
  MusicSequencer seq(&synth, 48000);
  seq.SetSound(&sound);
  seq.Play(&tune, 1.0f);
  std::vector<float> block(2 * 512);
  for (int done = 0; done < 40000; done += 512) seq.Render(block.data(), 512);
  EXPECT_TRUE(sound.ended_);
  EXPECT_TRUE(seq.PlayingLive());
  // Nothing reached the synthesiser while the sound played; at frame 6000
  // its channels were set as the tune had set them, key 60 (struck before)
  // was not struck again, and key 62 came on its beat.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().kind, SynthCall::Reset);
  EXPECT_EQ(calls.front().frame, 6000u);
  auto has = [&](SynthCall::Kind kind, int channel, int key, uint64_t frame) {
    return std::any_of(calls.begin(), calls.end(), [&](const SynthCall& c) {
      return c.kind == kind && c.channel == channel && c.key == key && c.frame == frame;
    });
  };
  EXPECT_TRUE(has(SynthCall::Program, 0, 5, 6000));
  EXPECT_TRUE(has(SynthCall::Control, 0, 7, 6000));
  EXPECT_TRUE(has(SynthCall::NoteOn, 0, 62, 24000));
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const SynthCall& c) { return c.kind == SynthCall::NoteOn; }),
            1);
}

TEST(MusicSequencerTest, StopOfAnotherTuneChangesNothing) {
  const MidiTune a = ParseTune(SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 60)).Bytes());
  const MidiTune b = ParseTune(SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 72)).Bytes());
  std::vector<SynthCall> calls;
  RecordingSynth synth(&calls);
  MusicSequencer seq(&synth, kRate);
  seq.Play(&a, 1.0f);
  RenderFrames(seq, 1000);
  seq.Stop(&b);
  RenderFrames(seq, 2 * kBeat);
  EXPECT_TRUE(Frames(calls, SynthCall::AllOff).empty());
  EXPECT_EQ(seq.SoundingTune(), &a);
  // Starting B and then stopping it before the beat stops A on that beat
  // and B never starts.
  seq.Play(&b, 1.0f);
  seq.Stop(&b);
  RenderFrames(seq, 2 * kBeat);
  EXPECT_EQ(seq.SoundingTune(), nullptr);
  EXPECT_TRUE(NoteOnFrames(calls, 72).empty());
}

// The worker: the synthesiser opens on it (here held back until the test
// lets it go), a tune started before that is silent until then and starts
// once it is ready, and the instruments of a prepared tune are kept before
// its first note sounds.
std::atomic<bool> g_letSynthOpen{false};
std::vector<SynthCall> g_workerCalls;
std::unique_ptr<MusicSynth> OpenWhenLet(int) {
  while (!g_letSynthOpen.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return std::make_unique<RecordingSynth>(&g_workerCalls);
}

TEST(MusicStreamTest, ATuneStartedWhileTheSynthesiserLoadsStartsOnceItIsReady) {
  const MidiTune tune = ParseTune(std::vector<uint8_t>(kFourBeats, kFourBeats + sizeof kFourBeats));
  g_letSynthOpen = false;
  g_workerCalls.clear();
  MusicStream stream(kRate, &OpenWhenLet, 3 * 512);
  stream.StartWorker();
  stream.Prepare(&tune);
  stream.Play(&tune, 1.0f);
  std::vector<float> out(2 * 512);
  for (int i = 0; i < 20; ++i) {
    stream.Render(out.data(), 512);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
  }
  EXPECT_FALSE(stream.SynthReady());
  g_letSynthOpen = true;
  float heard = 0.0f;
  for (int i = 0; i < 5000 && heard == 0.0f; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stream.Render(out.data(), 512);
    heard = *std::max_element(out.begin(), out.end());
  }
  EXPECT_FLOAT_EQ(heard, 0.5f);  // the recording synthesiser's level, at gain 1
  EXPECT_EQ(stream.SoundingTune(), &tune);
  stream.StopWorker();

  // Program 5 on channel 0 was kept, after the program change and before
  // the first note.
  size_t keep = 0, program = 0, note = 0;
  for (size_t i = 0; i < g_workerCalls.size(); ++i) {
    const SynthCall& c = g_workerCalls[i];
    if (c.kind == SynthCall::Program && c.key == 5 && !program) program = i + 1;
    if (c.kind == SynthCall::Keep && c.channel == 0 && program && !keep) keep = i + 1;
    if (c.kind == SynthCall::NoteOn && !note) note = i + 1;
  }
  EXPECT_GT(program, 0u);
  EXPECT_GT(keep, program);
  EXPECT_GT(note, keep);
}

// Held loading: the worker does not open the synthesiser until it is let
// load (the game's first screen is drawn), and opens it by itself once the
// hold has lasted its longest.
std::atomic<int> g_opens{0};
std::unique_ptr<MusicSynth> CountOpen(int) {
  ++g_opens;
  return std::make_unique<RecordingSynth>(&g_workerCalls);
}

TEST(MusicStreamTest, AHeldWorkerOpensTheSynthesiserOnlyWhenLetOrAfterTheLongestHold) {
  struct Case {
    bool allow;  // AllowLoading after a while, or never
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allow ? "allowed" : "never allowed");
    g_opens = 0;
    MusicStream stream(kRate, &CountOpen, 3 * 512);
    stream.HoldLoading();
    const auto start = std::chrono::steady_clock::now();
    stream.StartWorker();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(g_opens.load(), 0);
    if (c.allow) stream.AllowLoading();
    while (!stream.SynthReady() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(stream.SynthReady());
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (!c.allow) {
      EXPECT_GE(waited.count(), MusicStream::kLoadHoldMs);
    }
    stream.StopWorker();
    EXPECT_EQ(g_opens.load(), 1);
  }
}

// A worker that only just keeps up (a loaded machine) finds room in the ring
// after every block it renders, as the audio side takes each one as soon
// as it is made. It still takes a command before the next block: here the
// synthesiser drains the ring after every block, standing in for that
// audio side, and asks for a tune once some blocks are made.
MusicStream* g_pacedStream = nullptr;
const MidiTune* g_pacedTune = nullptr;
constexpr int kAskAt = 8 * MusicStream::kBlockFrames;
class KeepingPaceSynth : public RecordingSynth {
 public:
  using RecordingSynth::RecordingSynth;
  void Render(float* stereo, int frames) override {
    RecordingSynth::Render(stereo, frames);
    rendered_ += frames;
    if (rendered_ > 40 * kRate) return;  // then the ring fills and the worker rests
    std::vector<float> taken(2 * static_cast<size_t>(g_pacedStream->FramesReady()));
    g_pacedStream->Render(taken.data(), static_cast<int>(taken.size() / 2));
    if (rendered_ == kAskAt) g_pacedStream->Play(g_pacedTune, 1.0f);
  }

 private:
  int rendered_ = 0;
};
std::unique_ptr<MusicSynth> OpenKeepingPace(int) { return std::make_unique<KeepingPaceSynth>(&g_workerCalls); }

TEST(MusicStreamTest, ACommandIsTakenBeforeTheNextBlockWhileTheAudioSideKeepsPace) {
  const MidiTune tune = ParseTune(std::vector<uint8_t>(kFourBeats, kFourBeats + sizeof kFourBeats));
  g_workerCalls.clear();
  MusicStream stream(kRate, &OpenKeepingPace, 3 * 512);
  g_pacedStream = &stream;
  g_pacedTune = &tune;
  stream.StartWorker();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (stream.SoundingTune() != &tune && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stream.StopWorker();
  const std::vector<uint64_t> notes = NoteOnFrames(g_workerCalls, 60);
  ASSERT_FALSE(notes.empty());
  EXPECT_GE(notes[0], static_cast<uint64_t>(kAskAt));
  EXPECT_LE(notes[0], static_cast<uint64_t>(kAskAt + MusicStream::kBlockFrames));
}

// ---- the DOB_Music family ----

class MusicTest : public test::OfflineAudio {
 protected:
  void SetUp() override {
    OfflineAudio::SetUp();
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    oldCwd_ = buf;
    dir_ = std::filesystem::temp_directory_path() / ("fc_music_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "data" / "music");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    OfflineAudio::TearDown();
    EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
    std::filesystem::remove_all(dir_);
  }
  void WriteTune(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir_ / path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        std::streamsize(bytes.size()));
  }
  // The steady output level: the recording synthesiser puts out 0.5.
  float Level() { return PullOffline(2000).back() / 0.5f; }

  std::filesystem::path dir_;
  std::string oldCwd_;
};

TEST_F(MusicTest, NeutralValuesWhileDisabled) {
  StartSound();  // sound without music
  EXPECT_EQ(DOB_MusicLoad("data\\music\\start.mid"), -1);
  EXPECT_EQ(DOB_MusicPlay(1), 0);
  EXPECT_EQ(DOB_MusicStop(1), -1);
  EXPECT_EQ(DOB_MusicSetVolume(1, 255), 0);
  EXPECT_EQ(DOB_MusicIsPlaying(1), 0);
  TuneHandles tunes;
  EXPECT_EQ(LoadTunes(tunes), 0);
  EXPECT_EQ(tunes.TuneStart, -1);
  EXPECT_EQ(tunes.TunePause, -1);
}

TEST_F(MusicTest, PlayStopAndIsPlayingReportAsTheGameExpects) {
  ASSERT_EQ(StartSoundAndMusic(), 0);
  WriteTune("a.mid", SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 60)).Bytes());
  WriteTune("b.mid", SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 72)).Bytes());
  const int a = DOB_MusicLoad("a.mid");
  const int b = DOB_MusicLoad("b.mid");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(DOB_MusicLoad("missing.mid"), -1);

  EXPECT_EQ(DOB_MusicIsPlaying(a), 2);
  EXPECT_EQ(DOB_MusicIsPlaying(99), -1);
  EXPECT_EQ(DOB_MusicStop(a), 1);  // not current: nothing to do
  EXPECT_EQ(DOB_MusicStop(99), 0);
  EXPECT_EQ(DOB_MusicPlay(99), 0);

  EXPECT_EQ(DOB_MusicPlay(a), 1);
  EXPECT_EQ(DOB_MusicIsPlaying(a), 1);
  PullOffline(7000);
  EXPECT_EQ(MusicSoundingTune(), MusicTune(a));
  EXPECT_EQ(DOB_MusicPlay(b), 1);
  EXPECT_EQ(DOB_MusicIsPlaying(a), 2);
  EXPECT_EQ(DOB_MusicIsPlaying(b), 1);
  PullOffline(kBeat - 7000 - 100);
  EXPECT_EQ(MusicSoundingTune(), MusicTune(a));  // until the beat
  PullOffline(200);
  EXPECT_EQ(MusicSoundingTune(), MusicTune(b));
  EXPECT_EQ(DOB_MusicStop(a), 1);  // not current: b plays on
  PullOffline(kBeat);
  EXPECT_EQ(MusicSoundingTune(), MusicTune(b));
  EXPECT_EQ(DOB_MusicStop(b), 1);
  EXPECT_EQ(DOB_MusicIsPlaying(b), 2);
  PullOffline(kBeat);
  EXPECT_EQ(MusicSoundingTune(), nullptr);
}

TEST_F(MusicTest, VolumeAppliesAtTheNextStart) {
  ASSERT_EQ(StartSoundAndMusic(), 0);
  WriteTune("a.mid", SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 60)).Bytes());
  const int a = DOB_MusicLoad("a.mid");
  DOB_MusicPlay(a);  // a new tune's volume is 0: -50 dB
  EXPECT_NEAR(Level(), std::pow(10.0f, -2.5f), 1e-5);
  DOB_MusicSetVolume(a, 255);
  EXPECT_NEAR(Level(), std::pow(10.0f, -2.5f), 1e-5);  // not while it plays
  DOB_MusicPlay(a);
  PullOffline(kBeat);
  EXPECT_NEAR(Level(), 1.0f, 1e-5);
  DOB_MusicSetVolume(a, 128);
  DOB_MusicPlay(a);
  PullOffline(kBeat);
  EXPECT_NEAR(Level(), std::pow(10.0f, -2490 / 2000.0f), 1e-5);
}

TEST_F(MusicTest, DiskFileIsPreferredOverTheDataBlock) {
  ASSERT_EQ(StartSoundAndMusic(), 0);
  const std::string name = "data\\music\\start.mid";
  DataBlockView block;
  const bool haveBlock = FindDataBlock(ToResourceName(name), block);
  if (haveBlock) {
    const int fromBlock = DOB_MusicLoad(name);
    ASSERT_GT(fromBlock, 0);
    EXPECT_NE(MusicTune(fromBlock)->division, 7);
  }
  // The same path on disk, with a division no real tune has.
  WriteTune("data/music/start.mid", SmfBuilder(7).Track(SmfBuilder::BeatNotes(7, 2, 60)).Bytes());
  const int fromDisk = DOB_MusicLoad(name);
  ASSERT_GT(fromDisk, 0);
  EXPECT_EQ(MusicTune(fromDisk)->division, 7);
  // Not a MIDI file on disk: the load fails.
  WriteTune("data/music/bad.mid", {1, 2, 3});
  EXPECT_EQ(DOB_MusicLoad("data\\music\\bad.mid"), -1);
  if (!haveBlock) GTEST_SKIP() << "no music blocks built in; only the disk half ran";
}

TEST_F(MusicTest, StrangeDiskFilesFallBackToTheBlock) {
  DataBlockView block;
  const std::string name = "data\\music\\start.mid";
  if (!FindDataBlock(ToResourceName(name), block)) GTEST_SKIP() << "no music blocks built in";
  ASSERT_EQ(StartSoundAndMusic(), 0);
  // A FIFO must not hold the load, an endless file must not fill the memory
  // and a folder is no tune: each time the built-in tune is taken instead.
  const std::filesystem::path tune = dir_ / "data" / "music" / "start.mid";
  ASSERT_EQ(mkfifo(tune.c_str(), 0600), 0);
  EXPECT_GT(DOB_MusicLoad(name), 0);
  std::filesystem::remove(tune);
  std::filesystem::create_symlink("/dev/zero", tune);
  EXPECT_GT(DOB_MusicLoad(name), 0);
  std::filesystem::remove(tune);
  std::filesystem::create_directory(tune);
  EXPECT_GT(DOB_MusicLoad(name), 0);
  std::filesystem::remove(tune);
  // Nor does a file that is no usable MIDI file leave the tune silent: junk,
  // and a MIDI file cut short after its header.
  const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 't', 'u', 'n', 'e'};
  std::vector<uint8_t> cutShort = SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 60)).Bytes();
  cutShort.resize(20);
  const std::vector<uint8_t>& cut = cutShort;
  for (const std::vector<uint8_t>* bytes : {&junk, &cut}) {
    WriteTune("data/music/start.mid", *bytes);
    const int handle = DOB_MusicLoad(name);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(MusicTune(handle)->events.size(), test::ParseTune({block.data, block.data + block.size}).events.size());
  }
}

TEST_F(MusicTest, LoadTunesLoadsTheSixGameTunes) {
  DataBlockView block;
  if (!FindDataBlock("DATA\\MUSIC\\START.MID", block)) GTEST_SKIP() << "no music blocks built in";
  ASSERT_EQ(StartSoundAndMusic(), 0);
  TuneHandles tunes;
  EXPECT_EQ(LoadTunes(tunes), 0);
  const int32_t all[] = {tunes.TuneStart, tunes.TuneWinGame, tunes.TuneWinLevel,
                         tunes.TuneNextLevel, tunes.TuneGameOver, tunes.TunePause};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(all[i], i + 1);
  // The pause tune was given volume 210 (-882): heard at its next start.
  DOB_MusicPlay(tunes.TunePause);
  EXPECT_NEAR(Level(), std::pow(10.0f, -882 / 2000.0f), 1e-5);
}

int ThreadCount() {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) n += entry.is_directory();
  return n;
}

// ... and starts no threads of its own (FluidSynth's OpenMP pool would be
// one per core).
TEST_F(MusicTest, TheSoundfontSynthesiserMakesCleanMusic) {
  if (!MusicSynthBuiltIn()) GTEST_SKIP() << "built without a synthesiser";
  if (FindSoundfont().empty()) GTEST_SKIP() << "no soundfont";
  const int threads = ThreadCount();
  std::unique_ptr<MusicSynth> synth = OpenMusicSynth(kRate);
  ASSERT_NE(synth, nullptr);
  ASSERT_EQ(SoundInitOffline(kRate, std::move(synth)), 0);
  DataBlockView block;
  std::string name = "data\\music\\start.mid";
  if (!FindDataBlock(ToResourceName(name), block)) {
    WriteTune("a.mid", SmfBuilder(96).Track(SmfBuilder::BeatNotes(96, 4, 60)).Bytes());
    name = "a.mid";
  }
  const int tune = DOB_MusicLoad(name);
  DOB_MusicSetVolume(tune, 255);
  DOB_MusicPlay(tune);
  const std::vector<float> out = PullOffline(4 * kRate);
  double sum = 0;
  float peak = 0;
  for (float s : out) {
    ASSERT_TRUE(std::isfinite(s));
    sum += double(s) * s;
    peak = std::max(peak, std::fabs(s));
  }
  const double rms = std::sqrt(sum / out.size());
  EXPECT_GT(rms, 0.01);
  EXPECT_LT(peak, 1.0f);  // no clipping
  EXPECT_EQ(ThreadCount(), threads);
}

// A channel gets an instrument only when a tune sets it up on the start
// program or selects one there: a note struck on any other sounds no voice,
// so none of the start program's samples (the piano, the drum kit) are read
// for it. Nor does loading the soundfont or silencing the synthesiser
// select any.
TEST(MusicSoundfontTest, OnlyTheChannelsATuneSetsUpHaveAnInstrument) {
  if (!MusicSynthBuiltIn()) GTEST_SKIP() << "built without a synthesiser";
  if (FindSoundfont().empty()) GTEST_SKIP() << "no soundfont";
  std::unique_ptr<MusicSynth> synth = OpenMusicSynth(kRate);
  ASSERT_NE(synth, nullptr);
  using SetUp = void (*)(MusicSynth&);
  const struct {
    const char* what;
    SetUp setUp;
    int channel;
    bool sounds;
  } cases[] = {
      // The first two run on the synthesiser as it was opened.
      {"channel 0 once the soundfont is loaded", [](MusicSynth&) {}, 0, false},
      {"the drum channel once the soundfont is loaded", [](MusicSynth&) {}, 9, false},
      {"channel 0 set up", [](MusicSynth& s) { s.ResetChannels(1u << 0); }, 0, true},
      {"the drum channel set up", [](MusicSynth& s) { s.ResetChannels(1u << 9); }, 9, true},
      {"a channel left out", [](MusicSynth& s) { s.ResetChannels(1u << 0); }, 1, false},
      {"the drum channel left out", [](MusicSynth& s) { s.ResetChannels(1u << 0); }, 9, false},
      {"a program change on a channel left out",
       [](MusicSynth& s) {
         s.ResetChannels(0);
         s.ProgramChange(2, 40);
       },
       2, true},
      {"channel 0 silenced after it was set up",
       [](MusicSynth& s) {
         s.ResetChannels(0xFFFF);
         s.Silence();
       },
       0, false},
      {"the drum channel silenced after it was set up",
       [](MusicSynth& s) {
         s.ResetChannels(0xFFFF);
         s.Silence();
       },
       9, false},
  };
  std::vector<float> out(size_t{512});  // 256 stereo frames
  for (const auto& c : cases) {
    c.setUp(*synth);
    synth->NoteOn(c.channel, 60, 100);
    synth->Render(out.data(), 256);
    EXPECT_EQ(synth->ActiveVoices() > 0, c.sounds) << c.what;
    synth->Silence();
  }
}

// The synthesiser as it was before channels were left without an
// instrument: every channel takes the start program at a tune's start,
// whatever the tune plays.
class EveryChannelOnTheStartProgram final : public MusicSynth {
 public:
  explicit EveryChannelOnTheStartProgram(std::unique_ptr<MusicSynth> synth) : synth_(std::move(synth)) {}
  void NoteOn(int channel, int key, int velocity) override { synth_->NoteOn(channel, key, velocity); }
  void NoteOff(int channel, int key) override { synth_->NoteOff(channel, key); }
  void ControlChange(int channel, int controller, int value) override {
    synth_->ControlChange(channel, controller, value);
  }
  void ProgramChange(int channel, int program) override { synth_->ProgramChange(channel, program); }
  void PitchBend(int channel, int value) override { synth_->PitchBend(channel, value); }
  void ChannelPressure(int channel, int value) override { synth_->ChannelPressure(channel, value); }
  void KeyPressure(int channel, int key, int value) override { synth_->KeyPressure(channel, key, value); }
  void AllNotesOff() override { synth_->AllNotesOff(); }
  void ResetChannels(uint16_t) override { synth_->ResetChannels(0xFFFF); }
  void Silence() override { synth_->Silence(); }
  void SetGain(float gain) override { synth_->SetGain(gain); }
  void Render(float* stereo, int frames) override { synth_->Render(stereo, frames); }
  void KeepCurrentInstrument(int channel) override { synth_->KeepCurrentInstrument(channel); }
  void ReleaseKeptInstruments() override { synth_->ReleaseKeptInstruments(); }
  int ActiveVoices() const override { return synth_->ActiveVoices(); }

 private:
  std::unique_ptr<MusicSynth> synth_;
};

// Reading only the samples of the instruments in use must not change how
// any game tune sounds: each is rendered for six seconds with the whole
// soundfont loaded and with only its kept instruments. The full load is also where FluidSynth would start its
// thread pool.
TEST(MusicSoundfontTest, EveryTuneSoundsTheSameWithOnlyItsInstrumentsRead) {
  if (!MusicSynthBuiltIn()) GTEST_SKIP() << "built without a synthesiser";
  if (FindSoundfont().empty()) GTEST_SKIP() << "no soundfont";
  const char* const names[] = {"data\\music\\start.mid",      "data\\music\\win_game.mid",
                               "data\\music\\win_level.mid",  "data\\music\\next_level.mid",
                               "data\\music\\game_over.mid",  "data\\music\\pasue.mid"};
  std::vector<MidiTune> tunes;
  for (const char* name : names) {
    DataBlockView block;
    if (!FindDataBlock(ToResourceName(name), block)) GTEST_SKIP() << "no music blocks built in";
    MidiTune tune;
    std::string error;
    ASSERT_TRUE(ParseMidiFile(block.data, block.size, tune, error)) << name << ": " << error;
    tunes.push_back(std::move(tune));
  }
  const int threads = ThreadCount();
  auto render = [&](SampleLoading loading, bool everyChannel = false) {
    std::unique_ptr<MusicSynth> synth = OpenMusicSynth(kRate, loading);
    EXPECT_NE(synth, nullptr);
    if (everyChannel) synth = std::make_unique<EveryChannelOnTheStartProgram>(std::move(synth));
    MusicStream stream(kRate, std::move(synth));
    for (const MidiTune& tune : tunes) stream.Prepare(&tune);
    std::vector<std::vector<float>> out;
    for (const MidiTune& tune : tunes) {
      stream.Play(&tune, 1.0f);
      const int frames = 6 * kRate;
      std::vector<float> buffer(2 * static_cast<size_t>(frames));
      for (int done = 0; done < frames; done += 512)
        stream.Render(buffer.data() + 2 * ptrdiff_t{done}, std::min(512, frames - done));
      out.push_back(std::move(buffer));
    }
    return out;
  };
  const std::vector<std::vector<float>> all = render(SampleLoading::All);
  EXPECT_EQ(ThreadCount(), threads);
  const std::vector<std::vector<float>> inUse = render(SampleLoading::InUse);
  // Nor does leaving the channels a tune never plays on the start program
  // without an instrument.
  const std::vector<std::vector<float>> everyChannel = render(SampleLoading::All, true);
  for (size_t t = 0; t < tunes.size(); ++t) {
    SCOPED_TRACE(names[t]);
    float most = 0.0f, mostFromEveryChannel = 0.0f;
    double level = 0.0;
    for (size_t i = 0; i < all[t].size(); ++i) {
      most = std::max(most, std::fabs(all[t][i] - inUse[t][i]));
      mostFromEveryChannel = std::max(mostFromEveryChannel, std::fabs(everyChannel[t][i] - inUse[t][i]));
      level = std::max(level, double(std::fabs(all[t][i])));
    }
    EXPECT_GT(level, 0.01);  // the tune was heard
    // Not always bit for bit: FluidSynth works the two ways through float
    // rounding of its own (up to 8e-7 here, -122 dB), far under the
    // smallest step a 16-bit device can play (3e-5).
    EXPECT_LT(most, 1.0f / 32768 / 8);
    EXPECT_LT(mostFromEveryChannel, 1.0f / 32768 / 8);
  }
}

}  // namespace
}  // namespace fc
