// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The little sound makers shared by the effects and the level loops: bird
// songs, insects, frogs, water, bells. Each returns a dry mono buffer at
// kRate that starts and ends in silence.
#pragma once

#include "dsp.h"

namespace fca {

// A tone whose pitch glides from f0 to f1 (geometric, shaped by `bend`:
// below 1 the glide happens early, above 1 late), with optional vibrato
// and a touch of the second and third harmonic.
struct Chirp {
    double dur = 0.1;
    double f0 = 3000.0, f1 = 3000.0;
    double bend = 1.0;
    double vibDepth = 0.0, vibRate = 0.0;  // relative depth, Hz
    double h2 = 0.08, h3 = 0.0;
    double attack = 0.15, release = 0.35;  // fractions of dur
    double gain = 1.0;
};
Buffer renderChirp(const Chirp& c);

// Builds a phrase by laying sounds one after the other.
class Phrase {
public:
    void add(const Buffer& b, double gain = 1.0);
    void addAt(const Buffer& b, double atSeconds, double gain = 1.0);
    void gap(double seconds) { cursor_ += samplesFor(seconds); }
    double now() const { return static_cast<double>(cursor_) / kRate; }
    Buffer take() { return std::move(out_); }

private:
    Buffer out_;
    long cursor_ = 0;
};

// Songbirds and other calls.
Buffer songFinch(Rng& rng);      // bright descending run with a flourish
Buffer songTit(Rng& rng);        // "tea-cher tea-cher"
Buffer songBlackbird(Rng& rng);  // fluty, melodic
Buffer songLark(Rng& rng);       // long high twittering
Buffer songWarbler(Rng& rng);    // quick warble
Buffer callSparrow(Rng& rng);    // a few plain chirps
Buffer callCuckoo(Rng& rng);     // distant "cu-coo"
Buffer callDove(Rng& rng);       // soft low cooing
Buffer callOwl(Rng& rng);        // night hoot
Buffer callPeeper(Rng& rng);     // small frog peep at dusk
Buffer callHawk(Rng& rng);       // long descending cry of a bird of prey

// Insects, frogs, water, wood, metal.
Buffer beeFlyBy(Rng& rng, double dur);
Buffer cicadaCall(Rng& rng, double dur, double carrier, double pulseRate);
Buffer cricketChirp(double carrier, int pulses, double pulseLen, double pulseGap);
Buffer frogCroak(Rng& rng, double size);  // size 0 = small frog, 1 = bullfrog
Buffer bubble(double f0, double amp);
Buffer woodpecker(Rng& rng);
Buffer bellTone(double freq, double dur, const double* ratios, const double* amps,
                const double* decays, int partials);
Buffer cowbell(Rng& rng, double freq);
Buffer chimeTube(double freq, double dur);

// A two-pole low pass, to push a sound into the distance.
void muffle(Buffer& b, double cutoffHz);

}  // namespace fca
