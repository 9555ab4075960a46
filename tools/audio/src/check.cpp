// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the generated sound blocks the way the game reads them: decodes
// each .aif with vorbisfile and reports format, length, level, DC offset,
// the edges of one-shots and, for the level loops, how smooth the jump from
// the last sample back to the first is.
//
//   flitcatch-audio-check SOUND_DIR
//
// Exit status 1 when a block is not mono 22050 Hz, does not decode, clips,
// or a loop's seam stands out from the rest of the loop.

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool decode(const fs::path& path, std::vector<float>& out, long& rate, int& channels) {
    OggVorbis_File vf;
    if (ov_fopen(path.string().c_str(), &vf) != 0) return false;
    const vorbis_info* info = ov_info(&vf, -1);
    rate = info->rate;
    channels = info->channels;
    out.clear();
    out.reserve(static_cast<size_t>(std::max<ogg_int64_t>(0, ov_pcm_total(&vf, -1))));
    char buf[8192];
    int section = 0;
    for (;;) {
        const long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n <= 0) break;
        const auto* s = reinterpret_cast<const int16_t*>(buf);
        for (long i = 0; i < n / 2; i += channels) out.push_back(s[i] / 32768.0f);
    }
    ov_clear(&vf);
    return !out.empty();
}

double db(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

double windowRms(const std::vector<float>& x, long from, long len) {
    const long n = static_cast<long>(x.size());
    double acc = 0.0;
    for (long i = 0; i < len; ++i) {
        const double v = x[((from + i) % n + n) % n];
        acc += v * v;
    }
    return std::sqrt(acc / len);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SOUND_DIR\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(argv[1]))
        if (e.path().extension() == ".aif") files.push_back(e.path());
    std::sort(files.begin(), files.end());

    int faults = 0;
    std::printf("%-22s %5s %6s %9s %7s %7s %9s  %s\n", "block", "ch", "rate", "seconds", "peak", "rms", "dc",
                "edges / seam");
    for (const auto& f : files) {
        std::vector<float> x;
        long rate = 0;
        int channels = 0;
        if (!decode(f, x, rate, channels)) {
            std::printf("%-22s does not decode\n", f.filename().c_str());
            ++faults;
            continue;
        }
        const long n = static_cast<long>(x.size());
        double peak = 0.0, sum = 0.0, sq = 0.0;
        for (float v : x) {
            peak = std::max(peak, static_cast<double>(std::fabs(v)));
            sum += v;
            sq += static_cast<double>(v) * v;
        }
        const double rms = std::sqrt(sq / n), dc = sum / n;
        const bool loop = f.filename().string().rfind("level", 0) == 0 &&
                          f.filename().string().find("fone") != std::string::npos;
        std::string note;
        bool bad = channels != 1 || rate != 22050 || peak >= 0.999 || std::fabs(dc) > 0.002;
        char text[200];
        if (loop) {
            // The jump across the seam against the ordinary sample-to-sample
            // steps of the loop, and the loudness either side of it.
            std::vector<double> steps;
            for (long i = 1; i < n; ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
            std::vector<double> sorted = steps;
            std::nth_element(sorted.begin(), sorted.begin() + sorted.size() * 99 / 100, sorted.end());
            const double p99 = sorted[sorted.size() * 99 / 100];
            const double seamStep = std::fabs(x[0] - x[n - 1]);
            const long w = 22050 / 20;  // 50 ms
            const double before = windowRms(x, n - w, w), after = windowRms(x, 0, w);
            const double jumpDb = std::fabs(db(after) - db(before));
            // The same comparison at a handful of places inside the loop
            // shows what an ordinary 50 ms step looks like.
            double worstInside = 0.0;
            for (int k = 1; k < 16; ++k) {
                const long at = n * k / 16;
                worstInside = std::max(worstInside, std::fabs(db(windowRms(x, at, w)) - db(windowRms(x, at - w, w))));
            }
            std::snprintf(text, sizeof text, "seam step %.4f (p99 %.4f)  level %+.1f dB (inside up to %.1f dB)",
                          seamStep, p99, db(after) - db(before), worstInside);
            bad = bad || seamStep > 2.0 * p99 || jumpDb > std::max(3.0, worstInside + 1.0);
        } else {
            std::snprintf(text, sizeof text, "first %.4f last %.4f", std::fabs(x.front()), std::fabs(x.back()));
            bad = bad || std::fabs(x.front()) > 0.01 || std::fabs(x.back()) > 0.01;
        }
        note = text;
        std::printf("%-22s %5d %6ld %9.3f %7.1f %7.1f %9.6f  %s%s\n", f.filename().c_str(), channels, rate,
                    static_cast<double>(n) / rate, db(peak), db(rms), dc, note.c_str(), bad ? "  << FAULT" : "");
        faults += bad ? 1 : 0;
    }
    std::printf("%zu blocks, %d with faults\n", files.size(), faults);
    return faults ? 1 : 0;
}
