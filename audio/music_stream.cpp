#include "audio/music_stream.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "audio/midi_file.h"
#include "core/engine.h"
#include "platform/music_synth.h"

namespace fc {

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
  wake_.notify_one();
  worker_.join();
}

void MusicStream::Reset() {
  // No renders run (the worker is stopped, or inline with no device).
  Command command;
  while (commands_.Pop(command)) {
    if (command.op == Command::Op::Prepare) Apply(command);
  }
  sequencer_.Reset();
  read_.store(0);
  written_.store(0);
}

void MusicStream::Send(const Command& command) {
  if (commands_.Push(command)) return;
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

// Walks the tune's bank and program changes from the state every tune
// starts in, and keeps the instrument of each channel whenever a note is
// played on it; the instruments every channel starts with are kept too,
// since a tune start selects them.
void MusicStream::KeepInstrumentsOf(const MidiTune& tune) {
  MusicSynth& synth = *synth_;
  synth.ResetChannels();
  bool changed[16];
  for (int ch = 0; ch < 16; ++ch) {
    synth.KeepCurrentInstrument(ch);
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
  synth.ResetChannels();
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
  pthread_setname_np(pthread_self(), "fc-music");  // for top and the memory bench
  constexpr int kHoldStepMs = 5;
  for (int held = 0; !loadAllowed_.load() && !stop_.load() && held < kLoadHoldMs; held += kHoldStepMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(kHoldStepMs));
  const bool haveSynth = OpenSynth();
  while (!stop_.load(std::memory_order_acquire)) {
    const uint32_t seen = wake_.load(std::memory_order_acquire);
    Command command;
    while (commands_.Pop(command)) {
      if (haveSynth) Apply(command);
    }
    if (haveSynth) {
      // Whole blocks at block-aligned places: a block never wraps.
      uint64_t written = written_.load(std::memory_order_relaxed);
      while (!stop_.load(std::memory_order_relaxed) &&
             written + kBlockFrames - read_.load(std::memory_order_acquire) <= static_cast<uint64_t>(aheadFrames_)) {
        float* block = ring_.data() + 2 * (written % kRingFrames);
        sequencer_.Render(block, kBlockFrames);
        written += kBlockFrames;
        written_.store(written, std::memory_order_release);
      }
    }
    wake_.wait(seen, std::memory_order_acquire);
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
  std::memcpy(stereo + 2 * first, ring_.data(), sizeof(float) * 2 * static_cast<size_t>(n - first));
  if (n < frames) {
    std::memset(stereo + 2 * n, 0, sizeof(float) * 2 * static_cast<size_t>(frames - n));
    if (synthReady_.load(std::memory_order_relaxed)) {
      underruns_.fetch_add(static_cast<uint64_t>(frames - n), std::memory_order_relaxed);
    }
  }
  read_.store(read + static_cast<uint64_t>(n), std::memory_order_release);
  wake_.fetch_add(1, std::memory_order_release);
  wake_.notify_one();
}

}  // namespace fc
