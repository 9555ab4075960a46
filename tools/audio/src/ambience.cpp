// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The ten background loops, one per level picture. Each loop is built so
// that its end runs straight into its start:
//  - continuous beds (wind, water, air) are rendered a little longer than the
//    loop and their tail is crossfaded into the head;
//  - single events (birds, frogs, bells) are laid on a circle, so a song that
//    begins near the end finishes at the start of the next pass;
//  - slow changes (gusts, swells) follow curves that repeat with the loop;
//  - the reverb and the DC filter run as if the loop had already played once.

#include <algorithm>
#include <functional>
#include <memory>

#include "sounds.h"
#include "voices.h"

namespace fca {

namespace {

constexpr double kLoopRmsDb = -23.0;
constexpr double kLoopPeakDb = -4.0;

class LoopMix {
public:
    explicit LoopMix(double seconds)
        : seconds_(seconds), n_(samplesFor(seconds)), dry_(n_, 0.0f), send_(n_, 0.0f) {}

    double seconds() const { return seconds_; }

    // A one-off sound at `at` seconds, wrapping over the loop point.
    void event(const Buffer& b, double at, double gain, double reverbSend) {
        const long pos = samplesFor(at);
        mixWrapped(dry_, b, pos, gain);
        if (reverbSend > 0.0) mixWrapped(send_, b, pos, gain * reverbSend);
    }

    // A continuous layer. `gen(t)` is called once per sample in time order
    // for the loop plus the crossfade; the extra tail is then faded into the
    // head with equal power, which suits noise-like material.
    void bed(const std::function<double(double)>& gen, double gain, double reverbSend,
             double crossfadeSeconds = 1.5) {
        const long x = samplesFor(crossfadeSeconds);
        Buffer s(n_ + x);
        for (long i = 0; i < n_ + x; ++i) s[i] = static_cast<float>(gen(static_cast<double>(i) / kRate));
        Buffer loop(n_);
        for (long i = 0; i < n_; ++i) loop[i] = s[i];
        for (long i = 0; i < x; ++i) {
            const double w = 0.5 * kPi * static_cast<double>(i) / x;
            loop[i] = static_cast<float>(s[i] * std::sin(w) + s[n_ + i] * std::cos(w));
        }
        mixWrapped(dry_, loop, 0, gain);
        if (reverbSend > 0.0) mixWrapped(send_, loop, 0, gain * reverbSend);
    }

    // Mixes the reverb in, removes DC and sets the level: loudness to the
    // target, but never a peak above the ceiling.
    Buffer finish(double roomSize, double damping, double wet, double rmsDb = kLoopRmsDb) {
        Reverb room(roomSize, damping);
        Buffer tail = processCircular(send_, [&](double x) { return room.run(x); });
        Buffer out(n_);
        for (long i = 0; i < n_; ++i) out[i] = static_cast<float>(dry_[i] + wet * tail[i]);
        DcBlocker dc;
        out = processCircular(out, [&](double x) { return dc.run(x); });
        const double rms = rmsOf(out), peak = peakOf(out);
        const double gain = std::min(dbToGain(rmsDb) / rms, dbToGain(kLoopPeakDb) / peak);
        scale(out, gain);
        return out;
    }

private:
    double seconds_;
    long n_;
    Buffer dry_, send_;
};

// `count` start times spread over the loop, evenly on average but never regular.
std::vector<double> spread(Rng& rng, int count, double length, double jitter = 0.4) {
    std::vector<double> t;
    for (int k = 0; k < count; ++k) t.push_back((k + 0.5 + jitter * rng.bip()) * length / count);
    return t;
}

Buffer distant(Buffer b, double cutoff) {
    muffle(b, cutoff);
    return b;
}

// Soft air moving through grass or leaves: pink noise, low passed, swelling.
std::function<double(double)> breeze(uint64_t seed, double length, double cutoff, double lo, double hi) {
    auto noise = std::make_shared<PinkNoise>(seed);
    auto filter = std::make_shared<Svf>();
    Rng curveRng(seed ^ 0xB5EE2E);
    auto swell = std::make_shared<PeriodicCurve>(curveRng, length, 6, lo, hi);
    return [=](double t) { return filter->lp(noise->next(), cutoff, 0.6) * swell->at(t); };
}

// High, fizzy leaf rustle that comes with the gusts.
std::function<double(double)> leaves(uint64_t seed, double length, double amount) {
    auto rng = std::make_shared<Rng>(seed);
    auto hp = std::make_shared<Svf>();
    auto lp = std::make_shared<Svf>();
    auto flicker = std::make_shared<OnePole>(12.0);
    Rng curveRng(seed ^ 0x1EAF);
    auto gust = std::make_shared<PeriodicCurve>(curveRng, length, 8, 0.0, 1.0);
    return [=](double t) {
        const double w = rng->bip();
        const double s = lp->lp(hp->hp(w, 2200.0), 6500.0);
        const double f = std::min(1.0, std::fabs(flicker->run(rng->bip())) * 8.0);
        const double g = gust->at(t);
        return amount * s * (0.2 + 0.8 * f) * g * g;
    };
}

// Wind over open land: a band of noise whose pitch and strength wander,
// with a faint whistle on the strongest gusts.
std::function<double(double)> wind(uint64_t seed, double length, double fLo, double fHi, double whistle) {
    auto noise = std::make_shared<PinkNoise>(seed);
    auto white = std::make_shared<Rng>(seed ^ 0x57);
    auto rumble = std::make_shared<BrownNoise>(seed ^ 0x99);
    auto band = std::make_shared<Svf>();
    auto low = std::make_shared<Svf>();
    auto whistleBand = std::make_shared<Svf>();
    Rng curveRng(seed ^ 0xC0FFEE);
    auto centre = std::make_shared<PeriodicCurve>(curveRng, length, 7, fLo, fHi);
    auto strength = std::make_shared<PeriodicCurve>(curveRng, length, 9, 0.35, 1.0);
    auto whistlePitch = std::make_shared<PeriodicCurve>(curveRng, length, 5, 780.0, 1150.0);
    return [=](double t) {
        const double g = strength->at(t);
        double s = band->bp(noise->next(), centre->at(t) * (0.8 + 0.3 * g), 0.9) * g * g;
        s += 0.35 * low->lp(rumble->next(), 140.0) * g;
        const double w = std::max(0.0, g - 0.7) / 0.3;
        if (whistle > 0.0) s += whistle * whistleBand->bp(white->bip(), whistlePitch->at(t), 22.0) * w * w;
        return s;
    };
}

// A creature that repeats its call at a steady pace: the period is rounded
// so that a whole number of calls fills the loop, keeping the beat across
// the loop point.
void steadyCalls(LoopMix& mix, Rng& rng, const Buffer& call, double period, double gain, double send,
                 double wobble = 0.004) {
    const int count = std::max(1, static_cast<int>(std::lround(mix.seconds() / period)));
    const double p = mix.seconds() / count;
    const double offset = rng.range(0.0, p);
    for (int k = 0; k < count; ++k) {
        const double g = gain * (0.85 + 0.15 * rng.uni());
        mix.event(call, offset + k * p + wobble * rng.bip(), g, send);
    }
}

// ---- the levels ---------------------------------------------------------------

// Level 1: a sunny meadow full of small songbirds.
Buffer level1Meadow() {
    LoopMix mix(24.0);
    Rng rng(0x1001);
    mix.bed(breeze(0x1002, mix.seconds(), 1100.0, 0.5, 1.0), 0.5, 0.0);
    mix.bed(leaves(0x1003, mix.seconds(), 0.5), 0.5, 0.0);
    for (double t : spread(rng, 3, mix.seconds())) mix.event(distant(songLark(rng), 5500.0), t, 0.22, 0.3);
    for (double t : spread(rng, 4, mix.seconds())) mix.event(songFinch(rng), t, 0.5, 0.25);
    for (double t : spread(rng, 3, mix.seconds())) mix.event(songTit(rng), t, 0.35, 0.3);
    for (double t : spread(rng, 3, mix.seconds())) mix.event(callSparrow(rng), t, 0.3, 0.2);
    for (double t : spread(rng, 2, mix.seconds())) mix.event(distant(songWarbler(rng), 5000.0), t, 0.22, 0.3);
    return mix.finish(0.45, 0.5, 0.5);
}

// Level 2: a deep, shady forest with flutey birds, a cuckoo and a woodpecker.
Buffer level2Forest() {
    LoopMix mix(28.0);
    Rng rng(0x2001);
    auto air = std::make_shared<BrownNoise>(0x2002);
    auto airFilter = std::make_shared<Svf>();
    mix.bed([=](double) { return airFilter->lp(air->next(), 380.0); }, 0.25, 0.0);
    mix.bed(leaves(0x2003, mix.seconds(), 0.6), 0.45, 0.3);
    for (double t : spread(rng, 4, mix.seconds())) mix.event(songBlackbird(rng), t, 0.5, 0.7);
    for (double t : spread(rng, 2, mix.seconds())) mix.event(distant(callCuckoo(rng), 1800.0), t, 0.35, 0.9);
    for (double t : spread(rng, 2, mix.seconds())) mix.event(distant(woodpecker(rng), 2500.0), t, 0.4, 0.9);
    for (double t : spread(rng, 2, mix.seconds())) mix.event(distant(songWarbler(rng), 4500.0), t, 0.2, 0.6);
    for (double t : spread(rng, 2, mix.seconds())) mix.event(distant(songTit(rng), 5000.0), t, 0.25, 0.6);
    return mix.finish(0.8, 0.45, 0.9);
}

// Level 3: a brook babbling over stones.
Buffer level3Brook() {
    LoopMix mix(20.0);
    Rng rng(0x3001);
    auto noise = std::make_shared<PinkNoise>(0x3002);
    auto band = std::make_shared<Svf>();
    auto hp = std::make_shared<Svf>();
    auto flow = std::make_shared<OnePole>(5.0);
    auto flowRng = std::make_shared<Rng>(0x3003);
    mix.bed(
        [=](double) {
            const double s = band->bp(hp->hp(noise->next(), 250.0), 1000.0, 0.6);
            return s * (0.7 + 2.0 * std::fabs(flow->run(flowRng->bip())));
        },
        0.4, 0.2);
    // Bubbles: many small ones, a few larger and deeper.
    const int bubbles = static_cast<int>(mix.seconds() * 45.0);
    for (int k = 0; k < bubbles; ++k) {
        const double f0 = 450.0 * std::pow(5.0, rng.uni());
        const double amp = std::pow(f0 / 450.0, -0.6) * rng.range(0.2, 1.0);
        mix.event(bubble(f0, amp), rng.range(0.0, mix.seconds()), 0.22, 0.25);
    }
    for (double t : spread(rng, 2, mix.seconds())) mix.event(distant(callSparrow(rng), 5000.0), t, 0.2, 0.4);
    for (double t : spread(rng, 1, mix.seconds())) mix.event(distant(songFinch(rng), 5000.0), t, 0.2, 0.4);
    Buffer out = mix.finish(0.35, 0.6, 0.4);
    return out;
}

// Level 4: wind sweeping over bare hills, a lark high up.
Buffer level4Hills() {
    LoopMix mix(30.0);
    Rng rng(0x4001);
    mix.bed(wind(0x4002, mix.seconds(), 260.0, 680.0, 0.12), 1.0, 0.15, 2.0);
    for (double t : spread(rng, 2, mix.seconds())) mix.event(distant(songLark(rng), 4500.0), t, 0.12, 0.4);
    return mix.finish(0.6, 0.5, 0.4, -24.0);
}

// Level 5: an orchard in blossom, humming with bees.
Buffer level5Orchard() {
    LoopMix mix(24.0);
    Rng rng(0x5001);
    mix.bed(breeze(0x5002, mix.seconds(), 800.0, 0.4, 0.9), 0.4, 0.0);
    // The hum of the hive in the distance: a few bees that never leave.
    for (int b = 0; b < 5; ++b) {
        auto phase = std::make_shared<double>(0.0);
        auto lp = std::make_shared<Svf>();
        Rng curveRng(0x5100 + b);
        const double f0 = curveRng.range(170.0, 260.0);
        auto drift = std::make_shared<PeriodicCurve>(curveRng, mix.seconds(), 8, 0.96, 1.04);
        auto level = std::make_shared<PeriodicCurve>(curveRng, mix.seconds(), 6, 0.2, 1.0);
        mix.bed(
            [=](double t) {
                *phase += f0 * drift->at(t) / kRate;
                *phase -= std::floor(*phase);
                return lp->lp(2.0 * *phase - 1.0, 700.0, 0.7) * level->at(t);
            },
            0.05, 0.3);
    }
    for (double t : spread(rng, 7, mix.seconds())) {
        Buffer bee = beeFlyBy(rng, rng.range(2.5, 5.0));
        mix.event(bee, t, rng.range(0.2, 0.35), 0.2);
    }
    for (double t : spread(rng, 2, mix.seconds())) mix.event(songFinch(rng), t, 0.3, 0.3);
    for (double t : spread(rng, 2, mix.seconds())) mix.event(songTit(rng), t, 0.25, 0.3);
    for (double t : spread(rng, 1, mix.seconds())) mix.event(callSparrow(rng), t, 0.2, 0.2);
    return mix.finish(0.45, 0.5, 0.45);
}

// Level 6: dry heat among the cacti; cicadas rise and fall.
Buffer level6Cactus() {
    LoopMix mix(25.0);
    Rng rng(0x6001);
    mix.bed(breeze(0x6002, mix.seconds(), 500.0, 0.3, 1.0), 0.7, 0.0, 2.0);
    // A far, steady chorus of cicadas, very quiet.
    {
        auto noise = std::make_shared<Rng>(0x6003);
        auto band = std::make_shared<Svf>();
        auto soft = std::make_shared<Svf>();
        auto pulse = std::make_shared<double>(0.0);
        Rng curveRng(0x6004);
        auto level = std::make_shared<PeriodicCurve>(curveRng, mix.seconds(), 5, 0.4, 1.0);
        mix.bed(
            [=](double t) {
                *pulse += 93.0 / kRate;
                *pulse -= std::floor(*pulse);
                const double am = 0.6 + 0.4 * std::sin(kTwoPi * *pulse);
                return soft->lp(band->bp(noise->bip(), 4600.0, 3.0), 5000.0) * am * level->at(t);
            },
            0.03, 0.2);
    }
    // Single cicadas come and go, with quiet spells between them so the
    // high song never becomes tiring.
    const double carriers[4] = {4300.0, 5000.0, 4600.0, 4400.0};
    const auto times = spread(rng, 4, mix.seconds(), 0.25);
    for (int k = 0; k < 4; ++k) {
        Buffer call = cicadaCall(rng, rng.range(3.5, 5.5), carriers[k], rng.range(60.0, 110.0));
        muffle(call, 5000.0);
        mix.event(call, times[k], rng.range(0.09, 0.16), 0.3);
    }
    for (double t : spread(rng, 1, mix.seconds())) mix.event(distant(callDove(rng), 1200.0), t, 0.3, 0.5);
    return mix.finish(0.5, 0.6, 0.35, -26.0);
}

// Level 7: a quiet garden: small birds, a blackbird, a wind chime.
Buffer level7Garden() {
    LoopMix mix(26.0);
    Rng rng(0x7001);
    mix.bed(breeze(0x7002, mix.seconds(), 900.0, 0.4, 0.9), 0.45, 0.0);
    mix.bed(leaves(0x7003, mix.seconds(), 0.35), 0.5, 0.0);
    for (double t : spread(rng, 3, mix.seconds())) mix.event(songBlackbird(rng), t, 0.45, 0.5);
    for (double t : spread(rng, 4, mix.seconds())) mix.event(callSparrow(rng), t, 0.35, 0.3);
    for (double t : spread(rng, 2, mix.seconds())) mix.event(songTit(rng), t, 0.3, 0.3);
    for (double t : spread(rng, 2, mix.seconds())) mix.event(songFinch(rng), t, 0.35, 0.3);
    for (double t : spread(rng, 1, mix.seconds())) mix.event(distant(callDove(rng), 1400.0), t, 0.3, 0.5);
    const double chime[5] = {1046.5, 1174.7, 1318.5, 1568.0, 1760.0};
    for (double t : spread(rng, 3, mix.seconds())) {
        const int strikes = 3 + rng.below(3);
        double at = t;
        for (int s = 0; s < strikes; ++s) {
            mix.event(chimeTube(chime[rng.below(5)], 2.5), at, rng.range(0.05, 0.1), 0.6);
            at += rng.range(0.15, 0.45);
        }
    }
    for (double t : spread(rng, 2, mix.seconds())) mix.event(beeFlyBy(rng, rng.range(2.5, 4.0)), t, 0.18, 0.2);
    return mix.finish(0.5, 0.5, 0.5);
}

// Level 8: a pond at dusk: frogs, tree frogs peeping, water lapping.
Buffer level8Pond() {
    LoopMix mix(28.0);
    Rng rng(0x8001);
    {
        auto water = std::make_shared<BrownNoise>(0x8002);
        auto lp = std::make_shared<Svf>();
        Rng curveRng(0x8003);
        auto swell = std::make_shared<PeriodicCurve>(curveRng, mix.seconds(), 14, 0.3, 1.0);
        mix.bed([=](double t) { return lp->lp(water->next(), 320.0) * swell->at(t); }, 0.4, 0.2);
    }
    mix.bed(breeze(0x8004, mix.seconds(), 600.0, 0.3, 0.7), 0.3, 0.0);
    // Frogs near and far: short runs of croaks.
    for (double t : spread(rng, 9, mix.seconds())) {
        const double size = rng.range(0.0, 0.45);
        const int croaks = 2 + rng.below(3);
        double at = t;
        const double g = rng.range(0.25, 0.5);
        for (int c = 0; c < croaks; ++c) {
            Buffer croak = frogCroak(rng, size);
            mix.event(croak, at, g, 0.3);
            at += croak.size() / static_cast<double>(kRate) + rng.range(0.15, 0.35);
        }
    }
    for (double t : spread(rng, 3, mix.seconds())) {
        mix.event(distant(frogCroak(rng, rng.range(0.85, 1.0)), 1500.0), t, 0.5, 0.5);
        mix.event(distant(frogCroak(rng, rng.range(0.85, 1.0)), 1500.0), t + 0.8, 0.45, 0.5);
    }
    // Tree frogs, each with its own steady pace.
    const double peepPeriods[3] = {1.1, 1.45, 0.9};
    for (double p : peepPeriods) steadyCalls(mix, rng, distant(callPeeper(rng), 4500.0), p, 0.08, 0.4, 0.03);
    steadyCalls(mix, rng, distant(cricketChirp(4300.0, 3, 0.018, 0.014), 5000.0), 0.6, 0.04, 0.4);
    for (double t : spread(rng, 4, mix.seconds())) mix.event(bubble(rng.range(260.0, 380.0), 1.0), t, 0.25, 0.4);
    for (double t : spread(rng, 1, mix.seconds())) mix.event(distant(songBlackbird(rng), 3500.0), t, 0.2, 0.7);
    return mix.finish(0.6, 0.5, 0.5);
}

// Level 9: a warm summer night full of crickets, an owl far off.
Buffer level9Crickets() {
    LoopMix mix(22.0);
    Rng rng(0x9001);
    mix.bed(breeze(0x9002, mix.seconds(), 400.0, 0.4, 0.9), 0.35, 0.0);
    struct Cricket {
        double carrier, period, gain, cutoff;
        int pulses;
    };
    const Cricket crickets[5] = {
        {4100.0, 0.52, 0.30, 7000.0, 3}, {4600.0, 0.61, 0.22, 5500.0, 4}, {3900.0, 0.45, 0.14, 4500.0, 3},
        {5000.0, 0.70, 0.12, 4500.0, 4}, {4400.0, 0.38, 0.08, 4000.0, 2},
    };
    for (const Cricket& c : crickets) {
        Buffer chirp = distant(cricketChirp(c.carrier, c.pulses, 0.017, 0.013), c.cutoff);
        steadyCalls(mix, rng, chirp, c.period, c.gain, 0.5, 0.006);
    }
    for (double t : spread(rng, 1, mix.seconds())) mix.event(distant(callOwl(rng), 2000.0), t, 0.45, 0.8);
    return mix.finish(0.6, 0.55, 0.55, -26.0);
}

// Level 10: high mountain pasture: a light breeze, cow bells far away.
Buffer level10Mountain() {
    LoopMix mix(30.0);
    Rng rng(0xA001);
    mix.bed(wind(0xA002, mix.seconds(), 500.0, 1100.0, 0.12), 0.7, 0.1, 2.0);
    mix.bed(leaves(0xA003, mix.seconds(), 0.2), 0.5, 0.0);
    for (double t : spread(rng, 4, mix.seconds())) {
        const double f = rng.range(560.0, 880.0);
        const int clanks = 2 + rng.below(3);
        double at = t;
        const double g = rng.range(0.12, 0.22);
        for (int c = 0; c < clanks; ++c) {
            mix.event(distant(cowbell(rng, f), 3000.0), at, g * rng.range(0.6, 1.0), 0.8);
            at += rng.range(0.3, 0.8);
        }
    }
    for (double t : spread(rng, 1, mix.seconds())) mix.event(distant(songWarbler(rng), 3500.0), t, 0.12, 0.6);
    return mix.finish(0.75, 0.45, 0.6, -24.0);
}

}  // namespace

std::vector<SoundBlock> makeLevelLoops() {
    const float q = 0.3f;
    std::vector<SoundBlock> v;
    v.push_back({"data/sound/level1fone.aif", level1Meadow(), q, true});
    v.push_back({"data/sound/level2fone.aif", level2Forest(), q, true});
    v.push_back({"data/sound/level3fone.aif", level3Brook(), q, true});
    v.push_back({"data/sound/level4fone.aif", level4Hills(), q, true});
    v.push_back({"data/sound/level5fone.aif", level5Orchard(), q, true});
    v.push_back({"data/sound/level6fone.aif", level6Cactus(), q, true});
    v.push_back({"data/sound/level7fone.aif", level7Garden(), q, true});
    v.push_back({"data/sound/level8fone.aif", level8Pond(), q, true});
    v.push_back({"data/sound/level9fone.aif", level9Crickets(), q, true});
    v.push_back({"data/sound/level10fone.aif", level10Mountain(), q, true});
    return v;
}

}  // namespace fca
