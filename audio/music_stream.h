// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The music as the mixer hears it: the sequencer and its synthesiser,
// rendered either by a worker thread a few buffers ahead into a lock-free
// ring, so that the audio callback only copies (the synthesiser allocates
// and may read the disk), or, for tests and tools that pull the mix
// themselves, inline by whoever renders.
//
// Threads: Play, Stop and Prepare come from the game thread (under the
// audio lock) through a lock-free command ring; Render comes from the audio
// callback (or the puller). The worker opens the synthesiser itself, so the
// soundfont loads while the game goes on, and takes the commands in order:
// a tune started before the soundfont is ready starts once it is.
//
// Recorded, the worker plays each tune from a recording of it
// (audio/tune_recording.h) and opens the synthesiser only to make the
// recordings that are missing: the first time a tune is wanted it is
// recorded ahead of where it plays, faster than it plays, and the worker
// records the other tunes it knows of while it has nothing else to do; once
// all are made it closes the synthesiser, and a later run never opens it
// (nor needs a soundfont). A recording's frames are checked against its
// checksum before it first plays; one that fails is made again. A tune
// whose recording cannot be written (a full disk) plays what was written,
// then the synthesiser plays it on from there.
// Without a synthesiser, the recordings come with the game instead: each an
// Ogg Vorbis data block (audio/ogg_tune.h), looked up and opened the first
// time its tune plays, decoded as it plays; a tune whose block is missing
// or damaged stays silent (said once on stderr).
// A tune stopped or changed on a beat dies away over 200 ms, as a whole,
// rather than note by note with each note's own release.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include <string>
#include <vector>

#include "audio/command_queue.h"
#include "audio/music_sequencer.h"
#include "audio/tune_recording.h"
#include "res/data_blocks.h"

namespace fc {

class MusicSynth;
class OggTune;
struct MidiTune;

class MusicStream {
 public:
  // Opens the synthesiser for a rate on the worker thread; null when there
  // is no music to be had.
  using SynthOpener = std::unique_ptr<MusicSynth> (*)(int rate);

  // Frames rendered at a time, and the size of the ring (at most this less
  // a block is kept ready ahead of the audio callback). The audio side
  // wakes the worker when less than half of what it keeps ready is left,
  // so a worker that keeps more ready wakes less often.
  static constexpr int kBlockFrames = 256;
  static constexpr int kRingFrames = 16384;

  // Inline: `synth` is driven by Render itself.
  MusicStream(int rate, std::unique_ptr<MusicSynth> synth);
  // Worker: `open` makes the synthesiser once StartWorker runs; `aheadFrames`
  // (at most kRingFrames - kBlockFrames) are kept ready.
  MusicStream(int rate, SynthOpener open, int aheadFrames);
  // Worker, recorded: recordings are kept in `folder` (ending in '/') for
  // the synthesiser `identity` names and the `soundfont` it plays (see
  // MusicSynthIdentity); with no soundfont, the recordings made with any
  // are played and none is made. With `blocks` (and no folder), each tune
  // plays from the Ogg Vorbis block OggTuneBlockName(tune->source) that
  // `blocks` finds, and none is made.
  using BlockFinder = bool (*)(const std::string& resourceName, DataBlockView& out);
  struct Recordings {
    std::string folder;
    std::string identity;
    std::string soundfont;
    BlockFinder blocks = nullptr;
  };
  MusicStream(int rate, SynthOpener open, int aheadFrames, Recordings recordings);
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  int Rate() const { return rate_; }
  bool Threaded() const { return open_ != nullptr; }

  // Starts the worker (a no-op inline or when it runs), or stops it and
  // waits for it; the synthesiser it made stays for the next start. With
  // the worker stopped nothing sounds; Reset then clears the sequencer.
  void StartWorker();
  // Before StartWorker: the worker waits with the soundfont until
  // AllowLoading, or kLoadHoldMs at most, so that the first screen is not
  // drawn while the soundfont is read (both compete for the memory and the
  // disk). Any thread.
  void HoldLoading() { loadAllowed_.store(false); }
  void AllowLoading();
  static constexpr int kLoadHoldMs = 1000;
  void StopWorker();
  void Reset();

  // Game side. See MusicSequencer for Play and Stop. Prepare: the
  // instruments `tune` plays are kept loaded before any later command runs.
  // The worker takes a command before the next block it renders, so it
  // reaches the sequencer at most what is kept ready and a block after it
  // is given, however slow the worker.
  void Play(const MidiTune* tune, float gain);
  void Stop(const MidiTune* tune);
  void Prepare(const MidiTune* tune);

  // Audio side: writes `frames` interleaved stereo frames (overwriting);
  // silence while the worker has nothing ready. Never blocks or allocates
  // in worker mode.
  void Render(float* stereo, int frames);

  // True once the synthesiser is open (inline: when one was given), false
  // when opening failed or has not finished.
  bool SynthReady() const { return synthReady_.load(std::memory_order_acquire); }
  // Frames rendered and not yet taken by the audio side (worker mode).
  uint64_t FramesReady() const {
    return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
  }
  // Whether the synthesiser is open now (recorded: only while recordings
  // are made).
  bool SynthOpen() const { return synthOpen_.load(std::memory_order_acquire); }
  // Recordings finished by this stream.
  int RecordingsMade() const { return recordingsMade_.load(std::memory_order_acquire); }
  const MidiTune* SoundingTune() const { return sequencer_.SoundingTune(); }

 private:
  struct Command {
    enum class Op : uint8_t { Play, Stop, Prepare } op = Op::Play;
    const MidiTune* tune = nullptr;
    float gain = 0.0f;
  };

  class RecordedSound;
  struct KnownTune {
    const MidiTune* tune = nullptr;
    uint64_t fingerprint = 0;
    std::shared_ptr<TuneRecording> recording;  // finished (checked when Usable)
    std::shared_ptr<OggTune> shipped;          // from its data block, once it played
    bool failed = false;                        // could not be recorded (or opened)
  };

  void Send(const Command& command);
  void Apply(const Command& command);
  void KeepInstrumentsOf(const MidiTune& tune);
  void WorkerMain();
  bool OpenSynth();
  bool Recorded() const { return !recordings_.folder.empty() || FromBlocks(); }
  bool FromBlocks() const { return recordings_.folder.empty() && recordings_.blocks; }
  // Recorded mode, all on the worker.
  void ApplyRecorded(const Command& command);
  KnownTune& Learn(const MidiTune* tune);
  bool Usable(KnownTune& known);
  TuneRecording::Maker Maker() const;
  bool OpenSynthForRecording();
  void CloseSynth();
  std::shared_ptr<RecordedTune> SoundFor(const MidiTune* tune);
  std::shared_ptr<RecordedTune> ShippedFor(KnownTune& known);
  bool StartRecording(KnownTune& known);
  void StopRecording();
  void GiveUpRecording(const char* what);
  bool Lost(const RecordedTune& recording) const;
  bool RecordSome(int frames);
  void EnsureHeld(const std::shared_ptr<RecordedTune>& recording, int round, uint64_t end);
  bool RecordWhileIdle();
  void ClearRecorded();

  const int rate_;
  const SynthOpener open_;
  const int aheadFrames_;
  const Recordings recordings_;

  std::unique_ptr<MusicSynth> synth_;
  MusicSequencer sequencer_;
  CommandQueue<Command, 256> commands_;
  uint64_t dropped_ = 0;  // game side

  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> synthReady_{false};
  std::atomic<bool> openTried_{false};
  std::atomic<bool> loadAllowed_{true};
  // Counted up (and waited on by the worker) when the audio side has made
  // room in the ring, or when the worker is to stop.
  std::atomic<uint32_t> wake_{0};

  // The ring of rendered frames: the worker writes whole blocks at
  // `written_`, the audio side reads at `read_` (both in frames, counting
  // up for ever).
  std::array<float, 2 * kRingFrames> ring_{};
  alignas(64) std::atomic<uint64_t> written_{0};
  alignas(64) std::atomic<uint64_t> read_{0};

  // Recorded mode (worker only, but for the counters).
  std::unique_ptr<RecordedSound> sound_;
  std::vector<std::unique_ptr<KnownTune>> known_;
  std::shared_ptr<TuneRecording> making_;  // the recording being made
  KnownTune* makingFor_ = nullptr;
  std::unique_ptr<MusicSequencer> recorder_;
  std::vector<float> recorderBlock_;
  bool openFailed_ = false;
  std::atomic<bool> synthOpen_{false};
  std::atomic<int> recordingsMade_{0};
};

}  // namespace fc
