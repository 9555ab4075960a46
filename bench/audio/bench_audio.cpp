// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Audio costs: the mix with eight voices and a tune per second of audio (as
// a share of one core; one iteration renders one second), the same voices
// at eight times their speed (where the resampler needs its wide filters,
// which the game's own speeds never reach), the device's
// buffer length (the latency of a sound start), and the load time of the
// longest level loop, and the output limiter's cost per device buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/engine.h"
#include "audio/music.h"
#include "audio/ogg_decoder.h"
#include "audio/output_limiter.h"
#include "audio/sound.h"
#include "platform/audio_device.h"
#include "platform/music_synth.h"
#include "res/data_blocks.h"

namespace fc {
namespace {

constexpr int kRate = 48000;
constexpr int kChunk = 512;

const char* const kVoices[] = {
    "data/sound/level1fone.aif", "data/sound/level6fone.aif",   "data/sound/netflipping.aif",
    "data/sound/btrflycatch.aif", "data/sound/levelbtrflycatch.aif", "data/sound/badcatch.aif",
    "data/sound/addscore.aif",   "data/sound/releasebtrfly.aif",
};

// Starts the offline device with eight looping voices at a speed multiplier
// (0: their own rate) and, when asked, the start tune on the soundfont
// synthesiser. False when something is missing.
bool StartScene(benchmark::State& state, bool voices, bool music, float speed) {
  SetEngineRunning(true);
  std::unique_ptr<MusicSynth> synth;
  if (music) {
    synth = OpenMusicSynth(kRate);
    if (!synth) {
      state.SkipWithError("no soundfont");
      return false;
    }
  }
  SoundInitOffline(kRate, std::move(synth));
  if (voices) {
    for (const char* name : kVoices) {
      const int h = DOB_SoundLoad(name);
      if (h <= 0) {
        state.SkipWithError("sound blocks missing");
        return false;
      }
      DOB_SoundSetVolume(h, 200);
      DOB_SoundSetLooping(h);
      DOB_SoundSetSpeed(h, speed);
      DOB_SoundPlay(h);
    }
  }
  if (music) {
    const int tune = DOB_MusicLoad("data\\music\\start.mid");
    if (tune <= 0) {
      state.SkipWithError("start tune missing");
      return false;
    }
    DOB_MusicSetVolume(tune, 255);
    DOB_MusicPlay(tune);
  }
  return true;
}

void StopScene() {
  DOB_SoundShutdown();
  MusicReleaseAll();
  SetEngineRunning(false);
}

void RenderOneSecond(std::vector<float>& buffer) {
  for (int done = 0; done < kRate; done += kChunk) SoundRenderOffline(buffer.data(), kChunk);
  benchmark::DoNotOptimize(buffer.data());
}

void MixOneSecond(benchmark::State& state, bool voices, bool music, float speed = 0.0f) {
  if (StartScene(state, voices, music, speed)) {
    std::vector<float> buffer(2 * kChunk);
    RenderOneSecond(buffer);  // past the start ramps
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) RenderOneSecond(buffer);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // Each iteration is one second of audio.
    state.counters["percent_of_one_core"] = 100.0 * spent.count() / double(state.iterations());
  }
  StopScene();
}

void BM_MixEightVoicesAndATune(benchmark::State& state) { MixOneSecond(state, true, true); }
void BM_MixEightVoices(benchmark::State& state) { MixOneSecond(state, true, false); }
void BM_MixTuneOnly(benchmark::State& state) { MixOneSecond(state, false, true); }
void BM_MixEightVoicesAtEightTimesSpeed(benchmark::State& state) { MixOneSecond(state, true, false, 8.0f); }
BENCHMARK(BM_MixEightVoicesAndATune)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixEightVoices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixEightVoicesAtEightTimesSpeed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixTuneOnly)->Unit(benchmark::kMillisecond);

void SilentRender(void*, float* stereo, int frames) {
  for (int i = 0; i < 2 * frames; ++i) stereo[i] = 0.0f;
}

// Opens the real device (SDL_AUDIODRIVER=dummy when nothing is set) and
// reports its buffer; the time column is only the open and close.
void BM_DeviceBuffer(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  int frames = 0, rate = 0;
  for (auto _ : state) {
    std::string error;
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(&SilentRender, nullptr, error);
    if (!device) {
      state.SkipWithError(error.c_str());
      return;
    }
    frames = device->BufferFrames();
    rate = device->SampleRate();
  }
  state.counters["buffer_frames"] = frames;
  state.counters["rate_hz"] = rate;
  state.counters["latency_ms"] = 1000.0 * frames / rate;
  state.counters["frames_at_44k1"] = frames * 44100.0 / rate;
}
BENCHMARK(BM_DeviceBuffer)->Iterations(3)->Unit(benchmark::kMillisecond);

// The biggest level loop block; without the game's blocks, a generated 30 s
// Ogg stands in (made once with sox and oggenc).
std::vector<uint8_t> g_generated;
bool GeneratedFinder(const std::string&, DataBlockView& out) {
  out = {g_generated.data(), g_generated.size()};
  return !g_generated.empty();
}

std::string LongestLevelLoop() {
  std::string best;
  size_t bestSize = 0;
  for (int level = 1; level <= 10; ++level) {
    const std::string name = "data/sound/level" + std::to_string(level) + "fone.aif";
    DataBlockView block;
    if (FindDataBlock(ToResourceName(name), block) && block.size > bestSize) {
      best = name;
      bestSize = block.size;
    }
  }
  return best;
}

void BM_LoadLongestLevelLoop(benchmark::State& state) {
  std::string name = LongestLevelLoop();
  if (name.empty()) {
    const char* path = "/tmp/flitcatch_bench_loop.ogg";
    const std::string cmd = std::string("sox -n -r 22050 -c 1 -b 16 -t wav - synth 30 pinknoise vol 0.3 "
                                        "| oggenc -Q -q 3 -o ") + path + " -";
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("no level loop and no sox/oggenc to make one");
      return;
    }
    if (FILE* f = std::fopen(path, "rb")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) g_generated.push_back(static_cast<uint8_t>(c));
      std::fclose(f);
    }
    SetSoundBlockFinder(&GeneratedFinder);
    name = "generated 30 s loop";
  }
  SetEngineRunning(true);
  SoundInitOffline(kRate, nullptr);
  for (auto _ : state) {
    const int h = DOB_SoundLoad(name);
    if (h <= 0) {
      state.SkipWithError("load failed");
      break;
    }
    state.PauseTiming();
    DOB_SoundRelease(h);
    state.ResumeTiming();
  }
  DataBlockView block;
  if (!FindDataBlock(ToResourceName(name), block)) block = {g_generated.data(), g_generated.size()};
  if (block.size) {
    state.counters["block_bytes"] = double(block.size);
    state.counters["audio_seconds"] = double(DecodeOggBlock(block.data, block.size)->samples.size()) / kSoundRate;
  }
  state.SetLabel(name);
  DOB_SoundShutdown();
  SetSoundBlockFinder(nullptr);
  SetEngineRunning(false);
}
BENCHMARK(BM_LoadLongestLevelLoop)->Unit(benchmark::kMillisecond);

// The output limiter on one device buffer (2048 frames at 48 kHz): a mix
// under its ceiling, which it only scans, and one 6 dB over it, which it
// turns down frame by frame. The same buffer each time, copied in first.
void LimitBuffers(benchmark::State& state, double amplitude) {
  constexpr int kFrames = 2048;
  std::vector<float> tone(2 * kFrames);
  for (int i = 0; i < kFrames; ++i) {
    tone[2 * i] = tone[2 * i + 1] = static_cast<float>(amplitude * std::sin(2 * M_PI * 440.0 * i / kRate));
  }
  std::vector<float> buffer(tone.size());
  OutputLimiter limiter(kRate);
  for (auto _ : state) {
    std::copy(tone.begin(), tone.end(), buffer.begin());
    limiter.Process(buffer.data(), kFrames);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["gain"] = limiter.Gain();
  state.counters["buffer_ms"] = 1000.0 * kFrames / kRate;
}
void BM_LimiterUnderItsCeiling(benchmark::State& state) { LimitBuffers(state, 0.5); }
void BM_LimiterHoldingALoudMix(benchmark::State& state) { LimitBuffers(state, 2.0); }
BENCHMARK(BM_LimiterUnderItsCeiling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LimiterHoldingALoudMix)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fc

BENCHMARK_MAIN();
