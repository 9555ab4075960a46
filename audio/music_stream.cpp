// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/music_stream.h"

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "audio/midi_file.h"
#include "audio/ogg_tune.h"
#include "audio/stereo_frames.h"
#include "audio/tune_recording.h"
#include "core/engine.h"
#include "platform/music_synth.h"
#include "platform/thread_priority.h"
#include "platform/wait_word.h"

namespace fc {

namespace {
// Frames recorded at a time while the worker has nothing else to do, and
// the rest between two such steps: about eight times as fast as the tune
// plays, so that making the recordings takes a fraction of a core and
// playing never waits for it.
constexpr int kIdleRecordFrames = 4096;
constexpr int kIdleRestMs = 10;
// Frames recorded at a time when the tune that plays needs them.
constexpr int kNeedRecordFrames = 1024;

// How much of a tune's first round can differ from its later ones: the
// whole round when it changes a channel's setting after its start (a later
// round begins with the setting the earlier one ended with), else while
// the round before dies away.
uint64_t LongestHead(const MidiTune& tune, int rate) {
  constexpr int kDyingSeconds = 5;
  for (const MidiEvent& e : tune.events) {
    const int kind = e.status & 0xF0;
    if (e.tick > 0 && e.status != MidiEvent::kTempo && kind != 0x80 && kind != 0x90) return ~uint64_t{0};
  }
  return static_cast<uint64_t>(rate) * kDyingSeconds;
}

}  // namespace

// Plays the tunes from their recordings for the sequencer. A tune that
// stops dies away as notes do when they are let go: it falls by a factor of
// e every 40 ms (to -43 dB at the end of 200 ms), the room around it with
// it, where the synthesiser would let each note ring out in its own way.
class MusicStream::RecordedSound final : public TuneSound {
 public:
  explicit RecordedSound(MusicStream& stream)
      : stream_(stream),
        fadeFrames_(std::max(1, stream.rate_ / 5)),
        fadeStep_(static_cast<float>(std::exp(-1.0 / (0.040 * std::max(1, stream.rate_))))) {}

  bool Begin(const MidiTune* tune) override {
    std::shared_ptr<RecordedTune> recording = stream_.SoundFor(tune);
    if (!recording) return false;
    End();
    current_ = {std::move(recording), 0, 0};
    return true;
  }
  void Repeat() override {
    current_.round = 1;
    current_.at = 0;
  }
  void End() override {
    if (!current_.recording) return;
    tail_ = std::move(current_);
    current_ = {};
    tailLeft_ = fadeFrames_;
    tailGain_ = 1.0f;
  }
  int Held(int frames) override {
    if (!current_.recording) return frames;
    const uint64_t end = current_.at + static_cast<uint64_t>(frames);
    stream_.EnsureHeld(current_.recording, current_.round, end);
    if (!stream_.Lost(*current_.recording)) return frames;
    const uint64_t held = current_.recording->Held(current_.round);
    return held > current_.at ? static_cast<int>(std::min(held, end) - current_.at) : 0;
  }
  // Whether the tune playing is one whose recording was given up.
  bool PlaysLost() const { return current_.recording && stream_.Lost(*current_.recording); }
  void Mix(float* stereo, int frames) override {
    if (current_.recording) {
      stream_.EnsureHeld(current_.recording, current_.round, current_.at + static_cast<uint64_t>(frames));
      current_.recording->MixInto(stereo, current_.round, current_.at, frames, 1.0f);
      current_.at += static_cast<uint64_t>(frames);
    }
    if (tail_.recording) {
      const int n = std::min(frames, tailLeft_);
      scratch_.assign(2 * static_cast<size_t>(n), 0.0f);
      stream_.EnsureHeld(tail_.recording, tail_.round, tail_.at + static_cast<uint64_t>(n));
      tail_.recording->MixInto(scratch_.data(), tail_.round, tail_.at, n, 1.0f);
      for (int i = 0; i < n; ++i) {
        tailGain_ *= fadeStep_;
        float* frame = FrameAt(stereo, i);
        const float* tail = FrameAt(scratch_.data(), i);
        frame[0] += tailGain_ * tail[0];
        frame[1] += tailGain_ * tail[1];
      }
      tail_.at += static_cast<uint64_t>(n);
      tailLeft_ -= n;
      if (tailLeft_ <= 0) tail_ = {};
    }
  }
  void Clear() {
    current_ = {};
    tail_ = {};
  }
  bool Uses(const RecordedTune* recording) const {
    return current_.recording.get() == recording || tail_.recording.get() == recording;
  }

 private:
  struct Place {
    std::shared_ptr<RecordedTune> recording;
    int round = 0;
    uint64_t at = 0;
  };
  MusicStream& stream_;
  const int fadeFrames_;
  const float fadeStep_;
  float tailGain_ = 0.0f;
  Place current_;
  Place tail_;
  int tailLeft_ = 0;
  std::vector<float> scratch_;
};

MusicStream::MusicStream(int rate, std::unique_ptr<MusicSynth> synth)
    : rate_(rate), open_(nullptr), aheadFrames_(0), synth_(std::move(synth)), sequencer_(synth_.get(), rate) {
  synthReady_.store(synth_ != nullptr, std::memory_order_release);
  openTried_.store(true);
}

MusicStream::MusicStream(int rate, SynthOpener open, int aheadFrames)
    : rate_(rate),
      open_(open),
      aheadFrames_(std::clamp(aheadFrames, kBlockFrames, kRingFrames - kBlockFrames)),
      sequencer_(nullptr, rate) {}

MusicStream::MusicStream(int rate, SynthOpener open, int aheadFrames, Recordings recordings)
    : rate_(rate),
      open_(open),
      aheadFrames_(std::clamp(aheadFrames, kBlockFrames, kRingFrames - kBlockFrames)),
      recordings_(std::move(recordings)),
      sequencer_(nullptr, rate) {
  if (Recorded()) {
    sound_ = std::make_unique<RecordedSound>(*this);
    sequencer_.SetSound(sound_.get());
  }
}

MusicStream::~MusicStream() { StopWorker(); }

void MusicStream::StartWorker() {
  if (!open_ || worker_.joinable()) return;
  stop_.store(false);
  worker_ = std::thread([this] { WorkerMain(); });
}

void MusicStream::AllowLoading() { loadAllowed_.store(true); }

void MusicStream::StopWorker() {
  if (!worker_.joinable()) return;
  stop_.store(true);
  wake_.fetch_add(1, std::memory_order_release);
  Wake(wake_);
  worker_.join();
}

void MusicStream::Reset() {
  // No renders run (the worker is stopped, or inline with no device).
  sequencer_.Reset();
  ClearRecorded();
  Command command;
  while (commands_.Pop(command)) {
    if (command.op == Command::Op::Prepare) Apply(command);
  }
  read_.store(0);
  written_.store(0);
}

void MusicStream::Send(const Command& command) {
  if (commands_.Push(command)) {
    wake_.fetch_add(1, std::memory_order_release);
    Wake(wake_);
    return;
  }
  // The worker takes commands every block; a full ring means it has
  // stopped or is still loading, and a tune command is no reason to wait.
  if (dropped_++ == 0) LogLine("music: the music worker is not taking commands; dropping them");
}

void MusicStream::Play(const MidiTune* tune, float gain) { Send({Command::Op::Play, tune, gain}); }
void MusicStream::Stop(const MidiTune* tune) { Send({Command::Op::Stop, tune, 0.0f}); }
void MusicStream::Prepare(const MidiTune* tune) { Send({Command::Op::Prepare, tune, 0.0f}); }

void MusicStream::Apply(const Command& command) {
  switch (command.op) {
    case Command::Op::Play:
      sequencer_.Play(command.tune, command.gain);
      break;
    case Command::Op::Stop:
      sequencer_.Stop(command.tune);
      break;
    case Command::Op::Prepare:
      if (command.tune && synth_) KeepInstrumentsOf(*command.tune);
      break;
  }
}

// ---- recorded mode ----

void MusicStream::ApplyRecorded(const Command& command) {
  if (!command.tune) return;
  KnownTune& known = Learn(command.tune);
  switch (command.op) {
    case Command::Op::Prepare:
      // Keeping instruments resets the channels, which would spoil a
      // recording being made; its instruments then load as it plays them
      // (ahead of where the tune is heard).
      if (synth_ && !making_) KeepInstrumentsOf(*command.tune);
      break;
    case Command::Op::Play:
      // The soundfont loads before the tune starts, as a live tune would.
      if (!FromBlocks() && !Usable(known) && !known.failed) OpenSynthForRecording();
      sequencer_.Play(command.tune, command.gain);
      break;
    case Command::Op::Stop:
      sequencer_.Stop(command.tune);
      break;
  }
}

MusicStream::KnownTune& MusicStream::Learn(const MidiTune* tune) {
  for (auto& known : known_) {
    if (known->tune == tune) return *known;
  }
  auto known = std::make_unique<KnownTune>();
  known->tune = tune;
  known->fingerprint = TuneFingerprint(*tune);
  known->recording = TuneRecording::Open(recordings_.folder, Maker(), known->fingerprint);
  known_.push_back(std::move(known));
  return *known_.back();
}

// Whether the tune has a recording that can be played: its frames are
// checked before it is first played (a recording whose samples were spoiled
// behind an intact header would play as noise), and one that fails is
// forgotten and made again.
TuneRecording::Maker MusicStream::Maker() const {
  return {recordings_.identity, rate_, recordings_.soundfont};
}

bool MusicStream::Usable(KnownTune& known) {
  if (!known.recording) return false;
  if (known.recording->Check()) return true;
  LogLine("music: the recording %s does not give its checksum; it is made again",
          TuneRecording::FileName(known.fingerprint).c_str());
  known.recording.reset();
  return false;
}

bool MusicStream::OpenSynthForRecording() {
  if (synth_) return true;
  if (openFailed_) return false;
  synth_ = open_(rate_);
  if (!synth_) {
    openFailed_ = true;
    return false;
  }
  LogLine("music: synthesiser open to record tunes, %u ms after the start", MsSinceProcessStart());
  // Recording runs ahead of where the tune plays, about eight times as fast
  // as it plays: it can wait for the game and anything else the computer does.
  LowerThisThreadPriority();
  synthOpen_.store(true, std::memory_order_release);
  return true;
}

void MusicStream::CloseSynth() {
  if (!synth_) return;
  recorder_.reset();
  sequencer_.SetSynth(nullptr);
  synth_.reset();
  synthOpen_.store(false, std::memory_order_release);
  // The soundfont's structure is many small blocks; give them back.
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  LogLine("music: every tune recorded; synthesiser closed");
}

std::shared_ptr<RecordedTune> MusicStream::SoundFor(const MidiTune* tune) {
  KnownTune& known = Learn(tune);
  if (FromBlocks()) return ShippedFor(known);
  if (Usable(known)) return known.recording;
  if (making_ && makingFor_ == &known) return making_;
  if (known.failed || !OpenSynthForRecording() || !StartRecording(known)) {
    // Played live instead, when there is a synthesiser.
    sequencer_.SetSynth(synth_.get());
    return nullptr;
  }
  return making_;
}

// The recording that came with the game, opened the first time the tune
// plays (on the web its block may still be on its way: the lookup waits
// for it, here on the worker). One that is missing or cannot be played
// leaves its tune silent, said once.
std::shared_ptr<RecordedTune> MusicStream::ShippedFor(KnownTune& known) {
  if (known.shipped || known.failed) return known.shipped;
  const std::string name = OggTuneBlockName(known.tune->source);
  DataBlockView block;
  std::string why = "there is no such block";
  if (recordings_.blocks(name, block)) {
    known.shipped = OggTune::Open(block.data, block.size, rate_, known.fingerprint, why);
  }
  if (!known.shipped) {
    known.failed = true;
    WarnLine("flitcatch: the tune %s cannot be played (%s); it stays silent", name.c_str(), why.c_str());
    return nullptr;
  }
  LogLine("music: %s opened, head %llu and loop %llu frames", name.c_str(),
          static_cast<unsigned long long>(known.shipped->HeadFrames()),
          static_cast<unsigned long long>(known.shipped->LoopFrames()));
  return known.shipped;
}

bool MusicStream::StartRecording(KnownTune& known) {
  StopRecording();
  making_ = TuneRecording::Begin(recordings_.folder, Maker(), known.fingerprint);
  if (!making_) {
    LogLine("music: no recording can be made in %s; the tunes play live", recordings_.folder.c_str());
    for (auto& k : known_) k->failed = true;
    return false;
  }
  makingFor_ = &known;
  // The synthesiser plays nothing else while it records, and holds only
  // this tune's instruments: one tune's samples in memory at a time.
  sequencer_.SetSynth(nullptr);
  synth_->Silence();
  synth_->ReleaseKeptInstruments();
  // The samples just let go are large blocks among the soundfont's small
  // ones; give them back before the next tune's are read.
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  KeepInstrumentsOf(*known.tune);
  recorder_ = std::make_unique<MusicSequencer>(synth_.get(), rate_, false);
  recorder_->Play(known.tune, 1.0f);
  return true;
}

// Records the next `frames` frames of the recording being made; false when
// there is none or it has just failed.
bool MusicStream::RecordSome(int frames) {
  if (!making_ || !recorder_ || making_->Finished()) return false;
  recorderBlock_.resize(2 * static_cast<size_t>(frames));
  const uint64_t start = recorder_->FramesRendered();
  recorder_->Render(recorderBlock_.data(), frames);
  const float* block = recorderBlock_.data();
  int left = frames;
  bool ok = true;
  // The first and second time the tune comes round end the first round and
  // the loop.
  if (!making_->InLoop() && recorder_->Repeats() >= 1) {
    const int n = static_cast<int>(recorder_->RepeatFrame(1) - start);
    ok = n <= 0 || making_->Append(block, n);
    making_->EndFirstRound();
    block = FrameAt(block, std::max(n, 0));
    left -= std::max(n, 0);
  }
  if (ok && making_->InLoop() && recorder_->Repeats() >= 2) {
    const int n = static_cast<int>(recorder_->RepeatFrame(2) - std::max(start, recorder_->RepeatFrame(1)));
    ok = n <= 0 || making_->Append(block, std::min(n, left));
    const bool saved = ok && making_->Finish(LongestHead(*makingFor_->tune, rate_));
    if (saved) {
      LogLine("music: a tune recorded (rounds of %llu and %llu frames), %u ms after the start",
              static_cast<unsigned long long>(making_->Held(0)), static_cast<unsigned long long>(making_->Held(1)),
              MsSinceProcessStart());
      recordingsMade_.fetch_add(1, std::memory_order_release);
      makingFor_->recording = making_;
      StopRecording();
      return true;
    }
    GiveUpRecording("saved");
    return false;
  }
  if (ok && left > 0) ok = making_->Append(block, left);
  if (!ok) GiveUpRecording("written");
  return ok;
}

// The recording being made could not be written or saved: it is not kept,
// and the tune plays live when it comes again. Whoever plays a recording cut
// short plays what it holds, then the synthesiser plays on
// (RecordedSound::Held): it is given the synthesiser, silent. One that took
// both rounds and only failed to be saved plays on whole as it is.
void MusicStream::GiveUpRecording(const char* what) {
  LogLine("music: a tune's recording could not be %s; it plays live", what);
  makingFor_->failed = true;
  const bool playing = sound_->Uses(making_.get()) && !making_->Finished();
  StopRecording();
  if (playing) {
    synth_->Silence();
    sequencer_.SetSynth(synth_.get());
  }
}

// A recording given up while it was made: it holds what was written, and
// no more comes.
bool MusicStream::Lost(const RecordedTune& recording) const {
  return !recording.Finished() && &recording != making_.get();
}

// Drops the recording being made (whoever plays it keeps what it holds).
void MusicStream::StopRecording() {
  making_.reset();
  makingFor_ = nullptr;
  recorder_.reset();
}

void MusicStream::EnsureHeld(const std::shared_ptr<RecordedTune>& recording, int round, uint64_t end) {
  while (recording == making_ && recording->Held(round) < end) {
    if (!RecordSome(kNeedRecordFrames)) break;
  }
}

// One step of the recordings still to make; false when there was nothing
// to do.
bool MusicStream::RecordWhileIdle() {
  if (FromBlocks()) return false;
  // The synthesiser plays, or is about to play on from a lost recording.
  if (sequencer_.PlayingLive() || sound_->PlaysLost()) return false;
  if (making_) {
    RecordSome(kIdleRecordFrames);
    return true;
  }
  // The recordings not yet checked, one a step, before any is made.
  for (auto& known : known_) {
    if (known->recording && !known->recording->Checked()) {
      Usable(*known);
      return true;
    }
  }
  bool anyFailed = false;
  for (auto& known : known_) {
    if (known->recording) continue;
    if (known->failed) {
      anyFailed = true;
      continue;
    }
    return OpenSynthForRecording() && StartRecording(*known);
  }
  // Every tune is recorded (none is left to play live), and what plays no
  // longer reads the recording being made.
  if (synth_ && !anyFailed) CloseSynth();
  return false;
}

void MusicStream::ClearRecorded() {
  if (sound_) sound_->Clear();
  StopRecording();
  known_.clear();
}

// Walks the tune's bank and program changes from the state every tune
// starts in, and keeps the instrument of each channel whenever a note is
// played on it; the start program is kept on the channels that play it.
// The channels the tune never plays select nothing, so no samples are read
// for them.
void MusicStream::KeepInstrumentsOf(const MidiTune& tune) {
  MusicSynth& synth = *synth_;
  const uint16_t onStart = ChannelsOnStartProgram(tune);
  synth.ResetChannels(onStart);
  bool changed[16];
  for (int ch = 0; ch < 16; ++ch) {
    if (onStart & (1u << ch)) synth.KeepCurrentInstrument(ch);
    changed[ch] = false;
  }
  for (const MidiEvent& e : tune.events) {
    if (e.status == MidiEvent::kTempo) continue;
    const int ch = e.status & 0x0F;
    const int kind = e.status & 0xF0;
    if (kind == 0xB0 && (e.data1 == 0 || e.data1 == 32)) {
      synth.ControlChange(ch, e.data1, e.data2);
      changed[ch] = true;
    } else if (kind == 0xC0) {
      synth.ProgramChange(ch, e.data1);
      changed[ch] = true;
    } else if (kind == 0x90 && e.data2 != 0 && changed[ch]) {
      synth.KeepCurrentInstrument(ch);
      changed[ch] = false;
    }
  }
  synth.ResetChannels(onStart);
}

bool MusicStream::OpenSynth() {
  if (openTried_.exchange(true)) return synth_ != nullptr;
  synth_ = open_(rate_);
  if (!synth_) return false;
  sequencer_.SetSynth(synth_.get());
  LogLine("music: synthesiser ready %u ms after the start", MsSinceProcessStart());
  synthReady_.store(true, std::memory_order_release);
  return true;
}

void MusicStream::WorkerMain() {
#if !defined(__EMSCRIPTEN__)
  pthread_setname_np(pthread_self(), "fc-music");  // for top and the memory bench
#endif
  constexpr int kHoldStepMs = 5;
  for (int held = 0; !loadAllowed_.load() && !stop_.load() && held < kLoadHoldMs; held += kHoldStepMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(kHoldStepMs));
  const bool recorded = Recorded();
  const bool haveSynth = recorded ? true : OpenSynth();
  if (recorded) {
    openTried_.store(true);
    synthReady_.store(true, std::memory_order_release);
  }
  auto takeCommands = [&] {
    Command command;
    while (commands_.Pop(command)) {
      if (recorded) ApplyRecorded(command);
      else if (haveSynth) Apply(command);
    }
  };
  while (!stop_.load(std::memory_order_acquire)) {
    const uint32_t seen = wake_.load(std::memory_order_acquire);
    takeCommands();
    if (haveSynth) {
      // Whole blocks at block-aligned places: a block never wraps. The
      // commands are taken before every block: an audio side that keeps
      // taking blocks as they are made would otherwise hold them off for
      // as long as it keeps pace.
      uint64_t written = written_.load(std::memory_order_relaxed);
      while (!stop_.load(std::memory_order_relaxed) &&
             written + kBlockFrames - read_.load(std::memory_order_acquire) <= static_cast<uint64_t>(aheadFrames_)) {
        takeCommands();
        float* block = ring_.data() + 2 * (written % kRingFrames);
        sequencer_.Render(block, kBlockFrames);
        written += kBlockFrames;
        written_.store(written, std::memory_order_release);
      }
    }
    if (recorded && !stop_.load(std::memory_order_relaxed) && RecordWhileIdle()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kIdleRestMs));
      continue;
    }
    WaitWhile(wake_, seen);
  }
}

void MusicStream::Render(float* stereo, int frames) {
  if (frames <= 0) return;
  if (!open_) {
    Command command;
    while (commands_.Pop(command)) Apply(command);
    sequencer_.Render(stereo, frames);
    return;
  }
  const uint64_t read = read_.load(std::memory_order_relaxed);
  const uint64_t ready = written_.load(std::memory_order_acquire) - read;
  const int n = static_cast<int>(std::min<uint64_t>(ready, static_cast<uint64_t>(frames)));
  const size_t at = static_cast<size_t>(read % kRingFrames);
  const int first = std::min(n, static_cast<int>(kRingFrames - at));
  std::memcpy(stereo, ring_.data() + 2 * at, sizeof(float) * 2 * static_cast<size_t>(first));
  std::memcpy(FrameAt(stereo, first), ring_.data(), sizeof(float) * 2 * static_cast<size_t>(n - first));
  if (n < frames) std::memset(FrameAt(stereo, n), 0, sizeof(float) * 2 * static_cast<size_t>(frames - n));
  read_.store(read + static_cast<uint64_t>(n), std::memory_order_release);
  if (ready - static_cast<uint64_t>(n) < static_cast<uint64_t>(aheadFrames_ / 2)) {
    wake_.fetch_add(1, std::memory_order_release);
    Wake(wake_);
  }
}

}  // namespace fc
