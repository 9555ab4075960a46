// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Flitcatch sound generator: writes the sound effects, the level loops, the
// tunes and the sound configuration into the game's data folder.
//
//   flitcatch-audio DATA_ROOT [--loop-check DIR]
//
// DATA_ROOT is the folder that holds "Flitcatcher.cfg" and "data/...".
// With --loop-check, DIR also receives each tune written twice in a row, for
// listening to the join when it repeats.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "config_file.h"
#include "ogg_writer.h"
#include "sounds.h"
#include "tunes.h"

namespace fs = std::filesystem;

namespace {

// Each byte is xored in and then multiplied, wrapping modulo 2^32, so the serial depends on the
// name alone and a rerun gives the same one.
int streamSerial(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a: a fixed serial per block name
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Clearing the top bit keeps the result non-negative as an int.
    return static_cast<int>(h & 0x7FFFFFFF);
}

// Replaces any existing file. A failed open leaves the stream in a failed state and the write then
// does nothing, so the one test at the end covers both steps.
bool writeBytes(const fs::path& path, const void* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_ROOT [--loop-check DIR]\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    fs::path checkDir;
    // The option counts only as the second argument with a folder after it. Otherwise checkDir
    // stays empty, which turns the doubled tunes off.
    if (argc >= 4 && std::string(argv[2]) == "--loop-check") checkDir = argv[3];

    const auto started = std::chrono::steady_clock::now();
    // The writers below open files but do not create folders, so these must exist first. Folders
    // that are already there are accepted.
    fs::create_directories(root / "data" / "sound");
    fs::create_directories(root / "data" / "music");
    if (!checkDir.empty()) fs::create_directories(checkDir);

    long totalSound = 0;
    int failures = 0;
    // A block that cannot be written is counted and skipped, so the remaining blocks are still
    // produced.
    auto writeSounds = [&](const std::vector<fca::SoundBlock>& blocks) {
        for (const auto& b : blocks) {
            // Loops get a decoded peak ceiling of -4 dB and one-shot effects -3 dB. The title is
            // the file name without folder and extension.
            const long bytes = fca::writeOggVorbis((root / b.file).string(), b.pcm, b.quality,
                                                   streamSerial(b.file), fs::path(b.file).stem().string(),
                                                   b.loop ? -4.0 : -3.0);
            if (bytes < 0) {
                std::fprintf(stderr, "cannot write %s\n", b.file.c_str());
                ++failures;
                continue;
            }
            totalSound += bytes;
            // Levels are 20 * log10 of the amplitude, so a peak of 0.5 prints as -6.0. They
            // describe the source samples: writeOggVorbis scales its own copy.
            std::printf("%-32s %7.3f s %8ld bytes  peak %6.1f dB  rms %6.1f dB%s\n", b.file.c_str(),
                        static_cast<double>(b.pcm.size()) / fca::kRate, bytes,
                        20.0 * std::log10(fca::peakOf(b.pcm)), 20.0 * std::log10(fca::rmsOf(b.pcm)),
                        b.loop ? "  (loop)" : "");
        }
    };
    writeSounds(fca::makeEffects());
    writeSounds(fca::makeLevelLoops());
    std::printf("sound blocks: %ld bytes\n", totalSound);

    for (const auto& t : fca::makeTunes()) {
        // An empty string means no fault. A faulty tune is not written at all.
        const std::string fault = t.song.validate();
        if (!fault.empty()) {
            std::fprintf(stderr, "%s: %s\n", t.file.c_str(), fault.c_str());
            ++failures;
            continue;
        }
        const auto bytes = t.song.bytes();
        if (!writeBytes(root / t.file, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", t.file.c_str());
            ++failures;
            continue;
        }
        std::printf("%-32s %7.3f s %8zu bytes  %d bars\n", t.file.c_str(), t.song.seconds(), bytes.size(),
                    static_cast<int>(t.song.beats() / t.song.beatsPerBar()));
        if (!checkDir.empty()) {
            // Two laps in one file: data/music/start.mid becomes start_x2.mid in checkDir.
            const auto twice = t.song.bytes(2);
            writeBytes(checkDir / (fs::path(t.file).stem().string() + "_x2.mid"), twice.data(), twice.size());
        }
    }

    const std::string cfg = fca::soundConfigText();
    if (!writeBytes(root / "Flitcatcher.cfg", cfg.data(), cfg.size())) {
        std::fprintf(stderr, "cannot write Flitcatcher.cfg\n");
        ++failures;
    }

    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("done in %.1f s%s\n", secs, failures ? ", with failures" : "");
    // Exit codes: 0 when failures is zero, 1 when it is not, 2 for a missing DATA_ROOT.
    return failures ? 1 : 0;
}
