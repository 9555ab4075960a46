// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Small synthesis toolkit for the game's sound generator: a seeded random
// source, oscillator helpers, filters, envelopes and a mono reverb.
// Everything is plain double arithmetic without global state, so that a
// given seed always yields the same samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fca {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

inline long samplesFor(double seconds) { return static_cast<long>(std::lround(seconds * kRate)); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double clamp01(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// splitmix64: tiny, fast and the same on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uni(); }
    double bip() { return 2.0 * uni() - 1.0; }
    int below(int n) { return static_cast<int>(uni() * n); }
    bool chance(double p) { return uni() < p; }
    // Sum of four uniforms: a cheap bell curve in [-1, 1].
    double soft() { return (uni() + uni() + uni() + uni()) * 0.5 - 1.0; }

private:
    uint64_t state_;
};

// Pink noise (Paul Kellet's economy filter) fed from our own generator.
class PinkNoise {
public:
    explicit PinkNoise(uint64_t seed) : rng_(seed) {}
    double next() {
        const double w = rng_.bip();
        b0_ = 0.99765 * b0_ + w * 0.0990460;
        b1_ = 0.96300 * b1_ + w * 0.2965164;
        b2_ = 0.57000 * b2_ + w * 1.0526913;
        return (b0_ + b1_ + b2_ + w * 0.1848) * 0.2;
    }

private:
    Rng rng_;
    double b0_ = 0, b1_ = 0, b2_ = 0;
};

// Brown noise: leaky integral of white noise.
class BrownNoise {
public:
    explicit BrownNoise(uint64_t seed) : rng_(seed) {}
    double next() {
        y_ = 0.996 * y_ + 0.06 * rng_.bip();
        return y_;
    }

private:
    Rng rng_;
    double y_ = 0;
};

// State-variable filter (topology preserving form); stays well behaved while
// its cut-off is swept every sample.
class Svf {
public:
    struct Out {
        double lp, bp, hp;
    };
    Out run(double x, double fc, double q) {
        if (fc < 10.0) fc = 10.0;
        if (fc > kRate * 0.45) fc = kRate * 0.45;
        const double g = std::tan(kPi * fc / kRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }
    double lp(double x, double fc, double q = 0.707) { return run(x, fc, q).lp; }
    double bp(double x, double fc, double q) { return run(x, fc, q).bp; }
    double hp(double x, double fc, double q = 0.707) { return run(x, fc, q).hp; }

private:
    double ic1_ = 0, ic2_ = 0;
};

// One-pole smoothing low pass.
class OnePole {
public:
    explicit OnePole(double fc = 1000.0) { set(fc); }
    void set(double fc) { a_ = 1.0 - std::exp(-kTwoPi * fc / kRate); }
    double run(double x) { return y_ += a_ * (x - y_); }

private:
    double a_ = 0, y_ = 0;
};

// Removes any constant offset (about 15 Hz corner).
class DcBlocker {
public:
    double run(double x) {
        const double y = x - x1_ + 0.9957 * y1_;
        x1_ = x;
        y1_ = y;
        return y;
    }

private:
    double x1_ = 0, y1_ = 0;
};

// Smooth attack/decay shapes, t in seconds.
inline double envAttackDecay(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) return std::sin(0.5 * kPi * t / attack);
    return std::exp(-(t - attack) / decay);
}

// Raised-cosine window over [0, len]; zero outside.
inline double envHann(double t, double len) {
    if (t <= 0.0 || t >= len) return 0.0;
    return 0.5 - 0.5 * std::cos(kTwoPi * t / len);
}

// Attack, hold, release with raised-cosine edges.
inline double envAhr(double t, double attack, double hold, double release) {
    if (t <= 0.0) return 0.0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    t -= attack;
    if (t < hold) return 1.0;
    t -= hold;
    if (t < release) return 0.5 + 0.5 * std::cos(kPi * t / release);
    return 0.0;
}

// A smooth random control curve that repeats exactly every `period` seconds:
// random points on a circle joined by cosine interpolation. Used for gusts
// and swells in the level loops so that the loop end meets its start.
class PeriodicCurve {
public:
    PeriodicCurve(Rng& rng, double period, int points, double lo, double hi) : period_(period) {
        values_.resize(points);
        for (auto& v : values_) v = rng.range(lo, hi);
    }
    double at(double t) const {
        const int n = static_cast<int>(values_.size());
        double pos = std::fmod(t / period_, 1.0);
        if (pos < 0.0) pos += 1.0;
        pos *= n;
        const int i = static_cast<int>(pos) % n;
        const double f = pos - std::floor(pos);
        const double w = 0.5 - 0.5 * std::cos(kPi * f);
        return lerp(values_[i], values_[(i + 1) % n], w);
    }

private:
    double period_;
    std::vector<double> values_;
};

// Mono reverb after the classic Schroeder/Moorer design (eight damped combs
// into four all-passes), delay lengths tuned for 22050 Hz.
class Reverb {
public:
    Reverb(double roomSize, double damping) {
        static const int combLen[8] = {558, 594, 639, 678, 711, 746, 779, 809};
        static const int apLen[4] = {278, 221, 171, 113};
        for (int i = 0; i < 8; ++i) combs_[i].buf.assign(combLen[i], 0.0);
        for (int i = 0; i < 4; ++i) aps_[i].buf.assign(apLen[i], 0.0);
        feedback_ = 0.7 + 0.28 * roomSize;
        damp_ = damping;
    }
    double run(double x) {
        const double in = x * 0.03;
        double out = 0.0;
        for (auto& c : combs_) {
            const double y = c.buf[c.pos];
            c.store = y * (1.0 - damp_) + c.store * damp_;
            c.buf[c.pos] = in + c.store * feedback_;
            if (++c.pos >= c.buf.size()) c.pos = 0;
            out += y;
        }
        for (auto& a : aps_) {
            const double b = a.buf[a.pos];
            a.buf[a.pos] = out + b * 0.5;
            out = b - out;
            if (++a.pos >= a.buf.size()) a.pos = 0;
        }
        return out;
    }

private:
    struct Comb {
        std::vector<double> buf;
        size_t pos = 0;
        double store = 0;
    };
    struct AllPass {
        std::vector<double> buf;
        size_t pos = 0;
    };
    Comb combs_[8];
    AllPass aps_[4];
    double feedback_ = 0.8;
    double damp_ = 0.3;
};

// ---- buffer helpers -------------------------------------------------------

inline void mixInto(Buffer& dst, const Buffer& src, long at, double gain = 1.0) {
    for (size_t i = 0; i < src.size(); ++i) {
        const long j = at + static_cast<long>(i);
        if (j >= 0 && j < static_cast<long>(dst.size())) dst[j] += static_cast<float>(src[i] * gain);
    }
}

// Adds an event into a loop, wrapping whatever runs past the end back to the
// start, so that sounds placed near the end continue seamlessly after the jump.
inline void mixWrapped(Buffer& loop, const Buffer& src, long at, double gain = 1.0) {
    const long n = static_cast<long>(loop.size());
    for (size_t i = 0; i < src.size(); ++i) {
        long j = (at + static_cast<long>(i)) % n;
        if (j < 0) j += n;
        loop[j] += static_cast<float>(src[i] * gain);
    }
}

inline double peakOf(const Buffer& b) {
    double p = 0.0;
    for (float s : b) p = std::fmax(p, std::fabs(static_cast<double>(s)));
    return p;
}

inline double rmsOf(const Buffer& b) {
    if (b.empty()) return 0.0;
    double acc = 0.0;
    for (float s : b) acc += static_cast<double>(s) * s;
    return std::sqrt(acc / b.size());
}

inline void scale(Buffer& b, double gain) {
    for (float& s : b) s = static_cast<float>(s * gain);
}

inline void normalizePeak(Buffer& b, double peakDb) {
    const double p = peakOf(b);
    if (p > 0.0) scale(b, dbToGain(peakDb) / p);
}

inline void removeDc(Buffer& b) {
    DcBlocker dc;
    for (float& s : b) s = static_cast<float>(dc.run(s));
}

// Short raised-cosine fades at both ends so a one-shot never starts or
// stops with a click.
inline void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    const long n = static_cast<long>(b.size());
    const long fi = std::min(n, samplesFor(inSeconds));
    const long fo = std::min(n, samplesFor(outSeconds));
    for (long i = 0; i < fi; ++i) b[i] = static_cast<float>(b[i] * (0.5 - 0.5 * std::cos(kPi * i / fi)));
    for (long i = 0; i < fo; ++i) {
        const double w = 0.5 - 0.5 * std::cos(kPi * i / fo);
        b[n - 1 - i] = static_cast<float>(b[n - 1 - i] * w);
    }
}

// Runs a stateful effect over a loop as if it had been playing forever: the
// loop goes through the effect twice and the second pass is kept, so the
// effect's tail from the end of the loop is already present at its start.
template <class Effect>
Buffer processCircular(const Buffer& loop, Effect&& effect) {
    const size_t n = loop.size();
    Buffer out(n);
    for (int lap = 0; lap < 2; ++lap)
        for (size_t i = 0; i < n; ++i) {
            const double y = effect(static_cast<double>(loop[i]));
            if (lap == 1) out[i] = static_cast<float>(y);
        }
    return out;
}

}  // namespace fca
