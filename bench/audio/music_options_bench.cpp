// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the synthesiser's options cost on the game's own tunes: each of the
// six tunes rendered for ten seconds (one iteration, 60 s of music) with the
// game's settings and with one option changed (FC_MUSIC_SECONDS: other
// than ten seconds). Counters:
//   core_pct   CPU time as % of one core for music played in real time
//   voices     the most voices sounding at once over all tunes
//   max_diff   the largest difference to the game's settings, one sample
//              (0: the same samples; a 16-bit step is 3.1e-5)
// Options that change max_diff above a 16-bit step change the sound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi_file.h"
#include "audio/music_stream.h"
#include "platform/music_synth.h"
#include "res/data_blocks.h"

namespace fc {
namespace {

// Seconds of each tune; FC_MUSIC_SECONDS shortens it for callgrind.
int Seconds() {
  static const int seconds = [] {
    const char* env = std::getenv("FC_MUSIC_SECONDS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 10;
  }();
  return seconds;
}

const char* const kTunes[] = {"data\\music\\start.mid",     "data\\music\\win_game.mid",
                              "data\\music\\win_level.mid", "data\\music\\next_level.mid",
                              "data\\music\\game_over.mid", "data\\music\\pasue.mid"};

struct Variant {
  const char* name;
  MusicSynthOptions options;
  int rate = 48000;
  int block = 256;  // frames a render call asks for (the music worker's block)
};

MusicSynthOptions With(int polyphony, bool reverb, bool chorus, int interpolation) {
  MusicSynthOptions o;
  o.polyphony = polyphony;
  o.reverb = reverb;
  o.chorus = chorus;
  o.interpolation = interpolation;
  return o;
}

const Variant kVariants[] = {
    {"game_settings", {}, 48000, 256},
    {"polyphony_256", With(256, true, false, 4), 48000, 256},
    {"polyphony_64", With(64, true, false, 4), 48000, 256},
    {"polyphony_32", With(32, true, false, 4), 48000, 256},
    {"polyphony_16", With(16, true, false, 4), 48000, 256},
    {"block_64", {}, 48000, 64},
    {"block_1024", {}, 48000, 1024},
    {"block_4096", {}, 48000, 4096},
    {"reverb_off", With(96, false, false, 4), 48000, 256},
    {"interp_linear", With(96, true, false, 1), 48000, 256},
    {"interp_none", With(96, true, false, 0), 48000, 256},
    {"interp_7th", With(96, true, false, 7), 48000, 256},
    {"rate_44100", {}, 44100, 256},
    {"rate_22050", {}, 22050, 256},
};

const std::vector<MidiTune>* Tunes() {
  static std::vector<MidiTune> tunes;
  static bool ok = [] {
    for (const char* name : kTunes) {
      DataBlockView block;
      if (!FindDataBlock(ToResourceName(name), block)) return false;
      MidiTune tune;
      std::string error;
      if (!ParseMidiFile(block.data, block.size, tune, error)) return false;
      tunes.push_back(std::move(tune));
    }
    return true;
  }();
  return ok ? &tunes : nullptr;
}

double ThreadCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Rendered {
  std::vector<std::vector<float>> tunes;
  int voices = 0;
  double cpuSeconds = 0.0;
};

// The rendering alone, by name for callgrind: valgrind --tool=callgrind
// --toggle-collect='*RenderTune*' counts the instructions of one variant
// (FC_MUSIC_SECONDS=2 FC_MUSIC_NO_REFERENCE=1 --benchmark_filter=.../N).
__attribute__((noinline)) void RenderTune(MusicStream& stream, MusicSynth& synth, int block,
                                          std::vector<float>& buffer, int& voices) {
  const int frames = int(buffer.size() / 2);
  for (int done = 0; done < frames; done += block) {
    stream.Render(buffer.data() + 2 * done, std::min(block, frames - done));
    voices = std::max(voices, synth.ActiveVoices());
  }
}

bool RenderAll(const Variant& v, Rendered& out) {
  const std::vector<MidiTune>* tunes = Tunes();
  if (!tunes) return false;
  std::unique_ptr<MusicSynth> synth = OpenMusicSynth(v.rate, SampleLoading::InUse, v.options);
  if (!synth) return false;
  MusicSynth* raw = synth.get();
  MusicStream stream(v.rate, std::move(synth));
  for (const MidiTune& tune : *tunes) stream.Prepare(&tune);
  out = Rendered{};
  for (const MidiTune& tune : *tunes) {
    stream.Play(&tune, 1.0f);
    std::vector<float> buffer(2 * size_t(Seconds()) * size_t(v.rate));
    const double start = ThreadCpuSeconds();
    RenderTune(stream, *raw, v.block, buffer, out.voices);
    out.cpuSeconds += ThreadCpuSeconds() - start;
    out.tunes.push_back(std::move(buffer));
  }
  return true;
}

const Rendered* Reference() {
  static Rendered reference;
  static const bool ok = RenderAll(kVariants[0], reference);
  return ok ? &reference : nullptr;
}

void BM_MusicOption(benchmark::State& state) {
  const Variant& v = kVariants[state.range(0)];
  state.SetLabel(v.name);
  const bool compare = std::getenv("FC_MUSIC_NO_REFERENCE") == nullptr;
  const Rendered* reference = compare ? Reference() : nullptr;
  if (compare && !reference) {
    state.SkipWithError("no soundfont or no music blocks");
    return;
  }
  Rendered r;
  double cpu = 0.0;
  int iterations = 0;
  for (auto _ : state) {
    if (!RenderAll(v, r)) {
      state.SkipWithError("synthesiser not made");
      return;
    }
    cpu += r.cpuSeconds;
    ++iterations;
  }
  float most = 0.0f;
  const bool comparable = reference && v.rate == kVariants[0].rate;
  if (comparable) {
    for (size_t t = 0; t < r.tunes.size(); ++t)
      for (size_t i = 0; i < r.tunes[t].size(); ++i)
        most = std::max(most, std::fabs(r.tunes[t][i] - reference->tunes[t][i]));
  }
  const double musicSeconds = double(Seconds()) * double(std::size(kTunes));
  state.counters["core_pct"] = cpu / iterations / musicSeconds * 100.0;
  state.counters["voices"] = r.voices;
  state.counters["max_diff"] = comparable ? most : -1.0;
}
BENCHMARK(BM_MusicOption)->DenseRange(0, int(std::size(kVariants)) - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fc
