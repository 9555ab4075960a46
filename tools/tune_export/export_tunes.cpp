// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// fc_export_tunes OUTDIR [--soundfont FILE] [--quality Q] [--rate HZ] [--cache DIR]
//
// Writes OUTDIR/<tune>.ogg for each of the game's six tunes: the recording
// the desktop game makes of it (its own recorder, synthesiser settings and
// soundfont, kept in the user's cache folder and taken from there when it
// is already made), encoded with libvorbisenc for a build without
// FluidSynth. Prints, per tune, its size and how close the decoded Ogg is
// to the recording, and what decoding it costs the music worker.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/midi_file.h"
#include "audio/music.h"
#include "audio/music_stream.h"
#include "audio/ogg_tune.h"
#include "audio/ogg_tune_writer.h"
#include "audio/tune_recording.h"
#include "platform/music_synth.h"
#include "platform/user_dirs.h"
#include "res/data_blocks.h"

namespace fc {
namespace {

// The sound device's rate where none is preferred (the web page's too).
constexpr int kDefaultRate = 48000;
// About 80 kbit/s: the six tunes take 1.9 MB, so the page stays well within
// its 8 MB with the start tune 0.7 MB of what the menu waits for (see
// tools/README.md).
constexpr float kDefaultQuality = 0.2f;
// Serial numbers of the tunes' Ogg streams: fixed, one per tune.
constexpr int kSerialBase = 0x46430100;
// The longest wait for the next recording (they are made at about eight
// times the speed they play: the longest tune's two rounds in 20 s).
constexpr auto kRecordingStall = std::chrono::minutes(3);
// The worker decodes the way the stream asks: 256 frames at a time.
constexpr int kDecodeBlock = 256;

struct Options {
  std::string out;
  std::string soundfont;
  std::string cache;
  float quality = kDefaultQuality;
  int rate = kDefaultRate;
};

int Usage() {
  std::fprintf(stderr,
               "usage: fc_export_tunes OUTDIR [--soundfont FILE] [--quality Q] [--rate HZ] [--cache DIR]\n"
               "  --soundfont  the soundfont to record with (default: the one the game finds)\n"
               "  --quality    libvorbisenc's quality, -0.1 to 1.0 (default %.1f)\n"
               "  --rate       the rate the tunes are recorded at (default %d)\n"
               "  --cache      where the recordings are kept (default: the game's own cache folder)\n",
               kDefaultQuality, kDefaultRate);
  return 2;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--soundfont" && hasValue) {
      options.soundfont = argv[++i];
    } else if (arg == "--quality" && hasValue) {
      options.quality = std::strtof(argv[++i], nullptr);
    } else if (arg == "--rate" && hasValue) {
      options.rate = std::atoi(argv[++i]);
    } else if (arg == "--cache" && hasValue) {
      options.cache = argv[++i];
      if (!options.cache.empty() && options.cache.back() != '/') options.cache += '/';
    } else if (!arg.empty() && arg[0] != '-' && options.out.empty()) {
      options.out = arg;
    } else {
      return false;
    }
  }
  return !options.out.empty() && options.rate > 0 && options.quality >= -0.1f && options.quality <= 1.0f;
}

struct Tune {
  std::string name;  // its MIDI block
  std::string file;  // the Ogg's file name
  MidiTune midi;
  uint64_t fingerprint = 0;
};

bool LoadTune(const char* name, Tune& tune) {
  DataBlockView block;
  std::string error;
  if (!FindDataBlock(ToResourceName(name), block) || !ParseMidiFile(block.data, block.size, tune.midi, error)) {
    std::fprintf(stderr, "fc_export_tunes: the tune %s is not built in%s%s\n", name, error.empty() ? "" : ": ",
                 error.c_str());
    return false;
  }
  tune.name = name;
  tune.midi.source = name;
  tune.fingerprint = TuneFingerprint(tune.midi);
  tune.file = OggTuneBlockName(name).substr(std::strlen("tunes\\"));
  return true;
}

std::unique_ptr<MusicSynth> OpenSynth(int rate) { return OpenMusicSynth(rate); }

// Makes, the way the game does, the recordings the cache folder lacks or
// holds spoiled (frames that do not give their checksum).
bool MakeRecordings(const Options& options, const TuneRecording::Maker& maker, std::vector<Tune>& tunes) {
  std::vector<bool> good(tunes.size(), false);
  auto missing = [&] {
    int n = 0;
    for (size_t i = 0; i < tunes.size(); ++i) {
      if (!good[i]) {
        std::shared_ptr<TuneRecording> recording = TuneRecording::Open(options.cache, maker, tunes[i].fingerprint);
        good[i] = recording && recording->Check();
      }
      n += !good[i];
    }
    return n;
  };
  if (missing() == 0) return true;
  std::printf("recording %d tune(s) into %s ...\n", missing(), options.cache.c_str());
  std::fflush(stdout);
  MusicStream stream(options.rate, &OpenSynth, options.rate / 6,
                     {options.cache, maker.identity, maker.soundfont});
  stream.StartWorker();
  for (Tune& tune : tunes) stream.Prepare(&tune.midi);
  // A recording that cannot be made is played live by the worker, which
  // then makes no more: a long wait with none made is a failure.
  int left = missing();
  auto lastMade = std::chrono::steady_clock::now();
  while (left > 0 && std::chrono::steady_clock::now() - lastMade < kRecordingStall) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const int now = missing();
    if (now < left) lastMade = std::chrono::steady_clock::now();
    left = now;
  }
  stream.StopWorker();
  return missing() == 0;
}

struct Closeness {
  double snrDb = 0.0;
  double peak = 0.0;  // largest difference of a sample, full scale 1
  double decodeMs = 0.0;      // opening and decoding it all
  double worstBlockMs = 0.0;  // the slowest block the worker would render
};

// Decodes the Ogg as the music worker does and compares it with the frames
// it was made from.
bool Compare(const std::vector<uint8_t>& ogg, const Tune& tune, int rate, const std::vector<float>& pcm,
             Closeness& out) {
  std::string why;
  const auto start = std::chrono::steady_clock::now();
  std::shared_ptr<OggTune> decoded = OggTune::Open(ogg.data(), ogg.size(), rate, tune.fingerprint, why);
  if (!decoded) {
    std::fprintf(stderr, "fc_export_tunes: %s does not play back: %s\n", tune.file.c_str(), why.c_str());
    return false;
  }
  std::vector<float> got(pcm.size(), 0.0f);
  // The head, then the loop as a later round plays it (one seek), a block
  // at a time; the slowest block is the one that decodes a new piece.
  out.worstBlockMs = 0.0;
  auto play = [&](int round, uint64_t frames, float* into) {
    for (uint64_t at = 0; at < frames; at += kDecodeBlock) {
      const auto blockStart = std::chrono::steady_clock::now();
      decoded->MixInto(into + 2 * at, round, at, static_cast<int>(std::min<uint64_t>(kDecodeBlock, frames - at)),
                       1.0f);
      out.worstBlockMs = std::max(
          out.worstBlockMs,
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - blockStart).count());
    }
  };
  play(0, decoded->HeadFrames(), got.data());
  play(1, decoded->LoopFrames(), got.data() + 2 * decoded->HeadFrames());
  out.decodeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  double signal = 0.0, noise = 0.0;
  out.peak = 0.0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    const double d = static_cast<double>(got[i]) - pcm[i];
    signal += static_cast<double>(pcm[i]) * pcm[i];
    noise += d * d;
    out.peak = std::max(out.peak, std::abs(d));
  }
  out.snrDb = noise > 0.0 ? 10.0 * std::log10(signal / noise) : INFINITY;
  return true;
}

int Run(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return Usage();
  if (!options.soundfont.empty()) setenv("FLITCATCH_SOUNDFONT", options.soundfont.c_str(), 1);
  if (options.cache.empty()) options.cache = MakeUserFolder(UserCacheHome(), "flitcatch/music");
  if (options.cache.empty()) {
    std::fprintf(stderr, "fc_export_tunes: no cache folder for the recordings; give one with --cache\n");
    return 1;
  }
  for (const std::string& folder : {options.out, options.cache}) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::fprintf(stderr, "fc_export_tunes: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
      return 1;
    }
  }
  const TuneRecording::Maker maker{MusicSynthIdentity(options.rate), options.rate, SoundfontIdentity()};
  if (maker.soundfont.empty()) {
    std::fprintf(stderr, "fc_export_tunes: no soundfont found (install fluid-soundfont-gm or give --soundfont)\n");
    return 1;
  }
  std::vector<Tune> tunes(std::size(kTuneBlocks));
  for (size_t i = 0; i < tunes.size(); ++i) {
    if (!LoadTune(kTuneBlocks[i], tunes[i])) return 1;
  }
  if (!MakeRecordings(options, maker, tunes)) {
    std::fprintf(stderr, "fc_export_tunes: the recordings could not be made in %s\n", options.cache.c_str());
    return 1;
  }
  std::printf("%s\n%s, quality %.2f\n", maker.identity.c_str(), maker.soundfont.c_str(), options.quality);
  std::printf("%-16s %8s %8s %9s %9s %8s %16s %10s %14s\n", "tune", "head s", "loop s", "bytes", "kbit/s",
              "SNR dB", "peak difference", "decode ms", "worst block ms");
  size_t totalBytes = 0;
  double totalSeconds = 0.0, totalDecodeMs = 0.0, worstSnr = INFINITY, worstBlockMs = 0.0;
  for (size_t i = 0; i < tunes.size(); ++i) {
    const Tune& tune = tunes[i];
    std::shared_ptr<TuneRecording> recording = TuneRecording::Open(options.cache, maker, tune.fingerprint);
    if (!recording || !recording->Check()) {
      std::fprintf(stderr, "fc_export_tunes: the recording of %s does not give its checksum\n", tune.name.c_str());
      return 1;
    }
    const uint64_t head = recording->HeadFrames();
    const uint64_t loop = recording->LoopFrames();
    const std::vector<float> pcm = HeadThenLoop(*recording, head, loop);
    std::vector<uint8_t> ogg;
    const OggTuneEncoding how{.rate = options.rate,
                              .fingerprint = tune.fingerprint,
                              .headFrames = head,
                              .loopFrames = loop,
                              .quality = options.quality,
                              .serial = kSerialBase + static_cast<int>(i)};
    if (!EncodeOggTune(pcm.data(), how, ogg)) {
      std::fprintf(stderr, "fc_export_tunes: libvorbisenc takes no %d Hz at quality %.2f\n", options.rate,
                   options.quality);
      return 1;
    }
    const std::string path = options.out + "/" + tune.file;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    file.close();
    if (!file) {
      std::fprintf(stderr, "fc_export_tunes: cannot write %s\n", path.c_str());
      return 1;
    }
    Closeness closeness;
    if (!Compare(ogg, tune, options.rate, pcm, closeness)) return 1;
    const double seconds = static_cast<double>(head + loop) / options.rate;
    std::printf("%-16s %8.1f %8.1f %9zu %9.1f %8.1f %7.5f %5.1f dB %10.1f %14.2f\n", tune.file.c_str(),
                static_cast<double>(head) / options.rate, static_cast<double>(loop) / options.rate, ogg.size(),
                8.0 * static_cast<double>(ogg.size()) / seconds / 1000.0, closeness.snrDb, closeness.peak,
                20.0 * std::log10(std::max(closeness.peak, 1e-9)), closeness.decodeMs, closeness.worstBlockMs);
    worstBlockMs = std::max(worstBlockMs, closeness.worstBlockMs);
    totalBytes += ogg.size();
    totalSeconds += seconds;
    totalDecodeMs += closeness.decodeMs;
    worstSnr = std::min(worstSnr, closeness.snrDb);
  }
  std::printf("total: %zu bytes for %.1f s of recordings (%.1f kbit/s), lowest SNR %.1f dB; decoding took %.0f ms "
              "(%.2f %% of a core while the music plays), %.2f ms at most for a block of %d frames\n",
              totalBytes, totalSeconds, 8.0 * static_cast<double>(totalBytes) / totalSeconds / 1000.0, worstSnr,
              totalDecodeMs, 100.0 * totalDecodeMs / (1000.0 * totalSeconds), worstBlockMs, kDecodeBlock);
  return 0;
}

}  // namespace
}  // namespace fc

int main(int argc, char** argv) { return fc::Run(argc, argv); }
