// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's six tunes played from their recordings against the
// synthesiser playing them live (FluidR3 or whichever soundfont the game
// finds), 2.5 times round each. One iteration a tune. Counters:
//   live_pct      CPU of the synthesiser playing live, % of one core
//   record_s      CPU seconds making the recording (both rounds, once)
//   play_pct      CPU of the whole process playing from the recording
//                 (the worker, and this thread pulling), % of one core
//   disk_mb       size of the recording
//   level_db      the largest difference in level, over 50 ms stretches
//                 louder than -60 dBFS, between live and recorded
//   live_db       the same between two rounds of the live tune (rounds 2
//                 and 3 over their first half): how much live differs from
//                 itself, the synthesiser's notes falling on its 64-frame grid
//                 differently every round
//   head_s        seconds of the first round kept apart from the loop
// BM_RecordingCheck: what checking a recording's frames against its
// checksum costs before it is first played, for a recording of 12 MB (a
// loop of 62 s) read from the page cache (/0) or from the disk, the file
// dropped from the cache before each check (/1). Counters: mb_per_s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/midi_file.h"
#include "audio/music_stream.h"
#include "audio/tune_recording.h"
#include "platform/music_synth.h"
#include "res/data_blocks.h"

namespace fc {
namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;
const char* const kTunes[] = {"data\\music\\start.mid",     "data\\music\\win_game.mid",
                              "data\\music\\win_level.mid", "data\\music\\next_level.mid",
                              "data\\music\\game_over.mid", "data\\music\\pasue.mid"};

bool LoadTune(const char* name, MidiTune& tune) {
  DataBlockView block;
  std::string error;
  return FindDataBlock(ToResourceName(name), block) && ParseMidiFile(block.data, block.size, tune, error);
}

double ProcessCpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}
double ThreadCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::unique_ptr<MusicSynth> OpenSynth(int rate) { return OpenMusicSynth(rate); }

// Frames of a worker stream from the moment the tune is first heard.
std::vector<float> Pull(MusicStream& stream, const MidiTune& tune, size_t frames) {
  stream.StartWorker();
  stream.Prepare(&tune);
  stream.Play(&tune, 1.0f);
  std::vector<float> out, block(2 * kBlock);
  bool started = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (out.size() < 2 * frames && std::chrono::steady_clock::now() < deadline) {
    if (stream.FramesReady() < kBlock) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    stream.Render(block.data(), kBlock);
    auto from = block.begin();
    if (!started) {
      from = std::find_if(block.begin(), block.end(), [](float v) { return v != 0.0f; });
      if (from == block.end()) continue;
      from = block.begin() + (from - block.begin()) / 2 * 2;
      started = true;
    }
    out.insert(out.end(), from, block.end());
  }
  out.resize(2 * frames);
  stream.StopWorker();
  return out;
}

// Levels in dB over 50 ms stretches of [from, from + frames).
std::vector<double> Levels(const std::vector<float>& v, size_t from, size_t frames) {
  constexpr size_t kStretch = kRate / 20;
  std::vector<double> out;
  for (size_t at = from; at + kStretch <= from + frames && 2 * (at + kStretch) <= v.size(); at += kStretch) {
    double e = 0.0;
    for (size_t i = 2 * at; i < 2 * (at + kStretch); ++i) e += double(v[i]) * v[i];
    out.push_back(10.0 * std::log10(e / (2.0 * kStretch) + 1e-30));
  }
  return out;
}
double WorstLevelDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (std::max(a[i], b[i]) > -60.0) worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst;
}

void BM_RecordedTune(benchmark::State& state) {
  MidiTune tune;
  if (!LoadTune(kTunes[state.range(0)], tune) || FindSoundfont().empty()) {
    state.SkipWithError("no tune or no soundfont");
    return;
  }
  state.SetLabel(kTunes[state.range(0)] + 11);
  const std::string identity = MusicSynthIdentity(kRate);
  const std::string soundfont = SoundfontIdentity();
  char name[] = "/tmp/fc-recorded-bench-XXXXXX";
  if (!mkdtemp(name)) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string folder = std::string(name) + "/";
  for (auto _ : state) {
    // Live, inline, 3.5 rounds (the round's length from the recording).
    std::unique_ptr<MusicSynth> synth = OpenMusicSynth(kRate);
    MusicStream live(kRate, std::move(synth));
    live.Prepare(&tune);
    // A first recorded run makes the recording.
    double cpu0 = ProcessCpuSeconds();
    size_t round = 0;
    {
      MusicStream making(kRate, &OpenSynth, 3 * kBlock, {folder, identity, soundfont});
      making.StartWorker();
      making.Prepare(&tune);
      while (making.RecordingsMade() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      making.StopWorker();
    }
    const double recordCpu = ProcessCpuSeconds() - cpu0;
    auto rec = TuneRecording::Open(folder, {identity, kRate, soundfont}, TuneFingerprint(tune));
    if (!rec) {
      state.SkipWithError("no recording made");
      return;
    }
    round = rec->LoopFrames();
    const size_t frames = round * 7 / 2;
    std::vector<float> liveOut(2 * frames);
    live.Play(&tune, 1.0f);
    const double t0 = ThreadCpuSeconds();
    for (size_t done = 0; done < frames; done += kBlock)
      live.Render(liveOut.data() + 2 * done, int(std::min<size_t>(kBlock, frames - done)));
    const double liveCpu = ThreadCpuSeconds() - t0;

    // Played from the recording, in real time's stead as fast as it goes.
    cpu0 = ProcessCpuSeconds();
    MusicStream played(kRate, &OpenSynth, 3 * kBlock, {folder, identity, soundfont});
    const std::vector<float> got = Pull(played, tune, frames);
    const double playCpu = ProcessCpuSeconds() - cpu0;

    const double seconds = double(frames) / kRate;
    state.counters["live_pct"] = liveCpu / seconds * 100.0;
    state.counters["record_s"] = recordCpu;
    state.counters["play_pct"] = playCpu / seconds * 100.0;
    state.counters["disk_mb"] =
        double(std::filesystem::file_size(folder + TuneRecording::FileName(TuneFingerprint(tune)))) / 1e6;
    state.counters["level_db"] = WorstLevelDifference(Levels(liveOut, 0, frames), Levels(got, 0, frames));
    state.counters["live_db"] =
        WorstLevelDifference(Levels(liveOut, round, round / 2), Levels(liveOut, 2 * round, round / 2));
    state.counters["head_s"] = double(rec->HeadFrames()) / kRate;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordedTune)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RecordingCheck(benchmark::State& state) {
  char name[] = "/tmp/fc-check-bench-XXXXXX";
  if (!mkdtemp(name)) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string folder = std::string(name) + "/";
  const TuneRecording::Maker maker{"bench synth", kRate, "bench soundfont"};
  constexpr uint64_t kTune = 7;
  constexpr int kRoundFrames = 3000000;  // 62 s a round; the file keeps one whole (12 MB)
  {
    auto rec = TuneRecording::Begin(folder, maker, kTune);
    std::vector<float> block(2 * 4096);
    for (size_t i = 0; i < block.size(); ++i) block[i] = 0.3f * std::sin(0.001f * float(i));
    for (int round = 0; round < 2 && rec; ++round) {
      for (int done = 0; done < kRoundFrames; done += 4096) rec->Append(block.data(), 4096);
      if (round == 0) rec->EndFirstRound();
    }
    if (!rec || !rec->Finish(kRate)) {
      state.SkipWithError("no recording made");
      return;
    }
  }
  const double bytes = double(std::filesystem::file_size(folder + TuneRecording::FileName(kTune)));
  const std::string path = folder + TuneRecording::FileName(kTune);
  for (auto _ : state) {
    if (state.range(0) == 1) {
      state.PauseTiming();
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd >= 0) {
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
      }
      state.ResumeTiming();
    }
    auto rec = TuneRecording::Open(folder, maker, kTune);
    if (!rec || !rec->Check()) state.SkipWithError("the check failed");
  }
  state.counters["mb_per_s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(std::to_string(int(bytes / 1e6)) + " MB");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordingCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fc
