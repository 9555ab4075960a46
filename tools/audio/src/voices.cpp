// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices.h"

#include <algorithm>

namespace fca {

namespace {

double edgeShape(double u, double attack, double release) {
    if (u <= 0.0 || u >= 1.0) return 0.0;
    double a = 1.0;
    if (attack > 0.0 && u < attack) a *= 0.5 - 0.5 * std::cos(kPi * u / attack);
    if (release > 0.0 && u > 1.0 - release) a *= 0.5 - 0.5 * std::cos(kPi * (1.0 - u) / release);
    return a;
}

}  // namespace

// Steps an oscillator through the glide and shapes it with edgeShape. f0 must not be zero, because
// the glide is computed from the ratio f1 / f0.
Buffer renderChirp(const Chirp& c) {
    // At least one sample, so u = i / n below never divides by zero and a Phrase always moves
    // forward.
    const long n = std::max(1L, samplesFor(c.dur));
    Buffer out(n);
    double phase = 0.0;
    const double ratio = c.f1 / c.f0;
    for (long i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        const double t = static_cast<double>(i) / kRate;
        // Equal steps of u multiply the pitch by equal factors when bend is 1: from 2600 to 4100
        // Hz the midpoint is about 3265 Hz, not 3350. With bend 0.7, the shaped position at u =
        // 0.5 is already 0.62.
        double f = c.f0 * std::pow(ratio, std::pow(u, c.bend));
        if (c.vibDepth > 0.0) f *= 1.0 + c.vibDepth * std::sin(kTwoPi * c.vibRate * t);
        // The phase is accumulated rather than computed as f * t, because with a moving pitch that
        // product would bend the waveform wrongly. Taking off a whole turn leaves the second and
        // third harmonics unchanged too.
        phase += kTwoPi * f / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        double s = std::sin(phase);
        // Harmonics fade out above 5 kHz so nothing folds back.
        if (c.h2 > 0.0 && 2.0 * f < 10000.0) s += c.h2 * std::sin(2.0 * phase);
        // The limit is tested per sample against the current pitch, so a glide can lose this
        // harmonic partway, once f reaches about 3333 Hz.
        if (c.h3 > 0.0 && 3.0 * f < 10000.0) s += c.h3 * std::sin(3.0 * phase);
        out[i] = static_cast<float>(c.gain * s * edgeShape(u, c.attack, c.release));
    }
    return out;
}

// Places the sound at the cursor, then moves the cursor to the sound's end. gap() moves only the
// cursor and adds no samples, so a gap after the last sound does not lengthen the result.
void Phrase::add(const Buffer& b, double gain) {
    addAt(b, now(), gain);
    cursor_ += static_cast<long>(b.size());
}

// Leaves the cursor where it is, so a sound can be layered over others without shifting what add()
// places next. atSeconds must not be negative.
void Phrase::addAt(const Buffer& b, double atSeconds, double gain) {
    const long at = samplesFor(atSeconds);
    // Grows the buffer only when the sound reaches past its end; the new part is zero, which is
    // what keeps gaps silent.
    if (out_.size() < static_cast<size_t>(at) + b.size()) out_.resize(at + b.size(), 0.0f);
    mixInto(out_, b, at, gain);
}

// Filters in place. One filter serves the whole buffer, since its state has to carry over from
// sample to sample.
void muffle(Buffer& b, double cutoffHz) {
    Svf f;
    for (float& s : b) s = static_cast<float>(f.lp(s, cutoffHz, 0.707));
}

// ---- birds ------------------------------------------------------------------

Buffer songFinch(Rng& rng) {
    // Across the run the notes get shorter, lower, louder and closer together. u stops short of 1:
    // with 8 notes and a top of 4500 Hz, the last has u = 0.875 and starts near 3400 Hz.
    Phrase p;
    const double top = rng.range(4200.0, 4800.0);
    const int notes = 7 + rng.below(4);
    for (int k = 0; k < notes; ++k) {
        const double u = static_cast<double>(k) / notes;
        Chirp c;
        c.dur = 0.055 - 0.015 * u;
        c.f0 = top * (1.0 - 0.28 * u);
        c.f1 = c.f0 * 0.78;
        c.bend = 0.7;
        c.h2 = 0.12;
        c.gain = 0.6 + 0.4 * u;
        p.add(renderChirp(c));
        p.gap(0.065 - 0.03 * u + rng.range(0.0, 0.008));
    }
    // The closing flourish: a quick rise and a long fall.
    Chirp up;
    up.dur = 0.06;
    up.f0 = 2600.0;
    up.f1 = 4100.0;
    up.gain = 0.9;
    p.add(renderChirp(up));
    // Starts a little above where the rise ended and follows it without a gap; both envelopes
    // reach zero at the join, so the pitch step does not click.
    Chirp fall;
    fall.dur = 0.19;
    fall.f0 = 4300.0;
    fall.f1 = 2100.0;
    fall.bend = 1.4;
    fall.h2 = 0.15;
    fall.release = 0.5;
    p.add(renderChirp(fall));
    return p.take();
}

Buffer songTit(Rng& rng) {
    Phrase p;
    const double hi = rng.range(3600.0, 4200.0);
    // The low note is tied to the high one, so the interval stays plausible whatever hi is. With
    // hi 4000 and a factor of 0.75, the pair glides 4160 to 3880 Hz, then 3060 to 2880 Hz.
    const double lo = hi * rng.range(0.72, 0.8);
    const int pairs = 3 + rng.below(3);
    for (int k = 0; k < pairs; ++k) {
        Chirp a;
        a.dur = 0.09;
        a.f0 = hi * 1.04;
        a.f1 = hi * 0.97;
        a.h2 = 0.06;
        p.add(renderChirp(a));
        p.gap(0.03);
        Chirp b;
        b.dur = 0.11;
        b.f0 = lo * 1.02;
        b.f1 = lo * 0.96;
        b.h2 = 0.1;
        b.gain = 0.85;
        p.add(renderChirp(b));
        p.gap(0.12 + rng.range(0.0, 0.03));
    }
    return p.take();
}

Buffer songBlackbird(Rng& rng) {
    Phrase p;
    const int notes = 3 + rng.below(4);
    double f = rng.range(1500.0, 2200.0);
    for (int k = 0; k < notes; ++k) {
        Chirp c;
        c.dur = rng.range(0.14, 0.32);
        c.f0 = f;
        // Flutey notes wander up or down by a few semitones.
        const double step = std::pow(2.0, (rng.below(9) - 4) / 12.0);
        c.f1 = std::clamp(f * step, 1300.0, 3200.0);
        c.bend = rng.range(0.5, 2.0);
        c.vibDepth = 0.012;
        c.vibRate = rng.range(18.0, 30.0);
        c.h2 = 0.05;
        c.h3 = 0.02;
        c.attack = 0.2;
        c.release = 0.4;
        p.add(renderChirp(c), rng.range(0.7, 1.0));
        p.gap(rng.range(0.05, 0.13));
        // The next note starts within a few semitones of where this one ended, which makes a
        // melody instead of unrelated pitches. The clamp stops the walk from drifting out of
        // range.
        f = std::clamp(c.f1 * std::pow(2.0, (rng.below(7) - 3) / 12.0), 1400.0, 3000.0);
    }
    // A soft twittering tail, as blackbirds often end their phrase.
    const int twitters = 2 + rng.below(4);
    for (int k = 0; k < twitters; ++k) {
        Chirp c;
        c.dur = 0.035;
        c.f0 = rng.range(4500.0, 6000.0);
        c.f1 = c.f0 * rng.range(0.7, 1.2);
        c.h2 = 0.0;
        c.gain = 0.3;
        p.add(renderChirp(c));
        p.gap(0.02);
    }
    return p.take();
}

Buffer songLark(Rng& rng) {
    Phrase p;
    const double length = rng.range(2.2, 3.6);
    double centre = rng.range(3000.0, 3800.0);
    // The length is checked only before each chirp, so the phrase may run slightly past it.
    while (p.now() < length) {
        Chirp c;
        c.dur = rng.range(0.03, 0.08);
        // A random walk in octaves: a bip of 1 would raise the centre by a quarter octave, a
        // factor of about 1.19. Both ends of the chirp are then drawn around this centre, so it
        // may glide either way.
        centre = std::clamp(centre * std::pow(2.0, rng.bip() * 0.25), 2500.0, 5000.0);
        c.f0 = centre * std::pow(2.0, rng.bip() * 0.3);
        c.f1 = centre * std::pow(2.0, rng.bip() * 0.4);
        c.bend = rng.range(0.5, 1.5);
        c.h2 = 0.05;
        c.attack = 0.2;
        c.release = 0.3;
        if (rng.chance(0.25)) {
            c.vibDepth = 0.06;
            c.vibRate = rng.range(40.0, 70.0);
        }
        p.add(renderChirp(c), rng.range(0.5, 1.0));
        p.gap(rng.range(0.01, 0.035));
    }
    return p.take();
}

Buffer songWarbler(Rng& rng) {
    Chirp c;
    c.dur = rng.range(0.7, 1.2);
    c.f0 = rng.range(2800.0, 3400.0);
    c.f1 = c.f0 * rng.range(0.85, 1.15);
    c.vibDepth = 0.12;
    c.vibRate = rng.range(22.0, 30.0);
    c.h2 = 0.04;
    c.attack = 0.1;
    c.release = 0.3;
    Buffer b = renderChirp(c);
    // Give the warble a pulsing, syllabic feel.
    const double rate = rng.range(8.0, 11.0);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The gain swings between 0.1 and 1.0 and never closes fully, so the syllables stay
        // joined. The ends remain silent because renderChirp has already faded them.
        b[i] = static_cast<float>(b[i] * (0.55 + 0.45 * std::sin(kTwoPi * rate * t)));
    }
    return b;
}

Buffer callSparrow(Rng& rng) {
    Phrase p;
    const int chirps = 2 + rng.below(3);
    for (int k = 0; k < chirps; ++k) {
        // "chirp": a quick rise then fall, slightly rough.
        Chirp a;
        a.dur = rng.range(0.03, 0.045);
        a.f0 = rng.range(2800.0, 3300.0);
        a.f1 = a.f0 * 1.35;
        a.h2 = 0.25;
        a.h3 = 0.1;
        a.attack = 0.3;
        a.release = 0.05;
        Chirp b;
        b.dur = rng.range(0.04, 0.06);
        // The fall begins at the pitch where the rise ended, and the short release and attack at
        // the join make the two chirps sound like one. From 3000 Hz the pitch goes to 4050 and
        // then down to 2700.
        b.f0 = a.f1;
        b.f1 = a.f0 * 0.9;
        b.h2 = 0.25;
        b.h3 = 0.1;
        b.attack = 0.02;
        b.release = 0.5;
        p.add(renderChirp(a));
        p.add(renderChirp(b));
        p.gap(rng.range(0.12, 0.25));
    }
    return p.take();
}

Buffer callCuckoo(Rng& rng) {
    Phrase p;
    const double f = rng.range(640.0, 700.0);
    const int calls = 2 + rng.below(2);
    for (int k = 0; k < calls; ++k) {
        Chirp a;
        a.dur = 0.2;
        a.f0 = f * 1.02;
        a.f1 = f;
        a.h2 = 0.06;
        a.attack = 0.25;
        a.release = 0.45;
        p.add(renderChirp(a));
        p.gap(0.11);
        Chirp b;
        b.dur = 0.32;
        // About three semitones below the first note.
        b.f0 = f * 0.84;
        b.f1 = f * 0.82;
        b.h2 = 0.06;
        b.attack = 0.2;
        b.release = 0.6;
        p.add(renderChirp(b), 0.85);
        p.gap(0.55);
    }
    return p.take();
}

Buffer callDove(Rng& rng) {
    Phrase p;
    const double f = rng.range(430.0, 500.0);
    // Each row is a duration in seconds and a pitch relative to f. The second coo is the longest,
    // highest and loudest, and the longer gap after the third splits the phrase into three and
    // two.
    const double pattern[5][2] = {{0.28, 1.0}, {0.5, 1.06}, {0.3, 0.98}, {0.28, 1.0}, {0.28, 0.97}};
    for (int k = 0; k < 5; ++k) {
        Chirp c;
        c.dur = pattern[k][0];
        c.f0 = f * pattern[k][1];
        c.f1 = c.f0 * 0.93;
        c.h2 = 0.2;
        c.h3 = 0.05;
        c.attack = 0.35;
        c.release = 0.5;
        c.vibDepth = 0.01;
        c.vibRate = 28.0;
        p.add(renderChirp(c), k == 1 ? 1.0 : 0.75);
        p.gap(k == 2 ? 0.35 : 0.12);
    }
    Buffer b = p.take();
    muffle(b, 1500.0);
    return b;
}

Buffer callOwl(Rng& rng) {
    Phrase p;
    const double f = rng.range(360.0, 420.0);
    Chirp a;
    a.dur = 0.45;
    a.f0 = f;
    a.f1 = f * 0.95;
    a.h2 = 0.1;
    a.attack = 0.3;
    a.release = 0.5;
    p.add(renderChirp(a));
    p.gap(0.9);
    // The second hoot is twice as long as the first and wavers six times a second.
    Chirp b;
    b.dur = 0.9;
    b.f0 = f * 1.02;
    b.f1 = f * 0.93;
    b.vibDepth = 0.03;
    b.vibRate = 6.0;
    b.h2 = 0.1;
    b.attack = 0.1;
    b.release = 0.4;
    p.add(renderChirp(b), 0.8);
    return p.take();
}

Buffer callPeeper(Rng& rng) {
    Chirp c;
    c.dur = rng.range(0.09, 0.13);
    c.f0 = rng.range(2400.0, 2700.0);
    c.f1 = c.f0 * 1.14;
    c.bend = 0.6;
    c.h2 = 0.05;
    c.attack = 0.2;
    c.release = 0.3;
    return renderChirp(c);
}

Buffer callHawk(Rng& rng) {
    // A hoarse "kee-eeer": a rising onset, a long falling scream, rough
    // with fast pitch jitter and breathy noise.
    const double dur = rng.range(1.3, 1.6);
    const long n = samplesFor(dur);
    Buffer out(n);
    // A separate generator, seeded with one draw, supplies the per-sample noise. The caller's Rng
    // therefore advances by the same amount however long the cry is.
    Rng jitter(rng.next());
    Svf breath;
    OnePole jit(60.0);
    double phase = 0.0;
    const double top = rng.range(2900.0, 3200.0);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / dur;
        double f;
        // Both branches give exactly top at u = 0.12, so the pitch has no step there. The split
        // also keeps the base of the second power from going negative. With top 3000 the cry ends
        // near 1860 Hz.
        if (u < 0.12)
            f = lerp(top * 0.7, top, std::sin(0.5 * kPi * u / 0.12));
        else
            f = top * std::pow(0.62, std::pow((u - 0.12) / 0.88, 1.3));
        // Smoothing the noise turns it into a wavering of the pitch; raw noise would change f
        // independently at every sample.
        const double j = jit.run(jitter.bip());
        f *= 1.0 + 0.03 * j;
        phase += kTwoPi * f / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        double s = std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase);
        if (3.0 * f > 10000.0) s -= 0.12 * std::sin(3.0 * phase);
        // The noise band is centred on the current pitch, so the breath follows the scream down.
        const double noise = breath.bp(jitter.bip(), f, 4.0);
        // The exponent below 1 fills out the envelope: 0.5 becomes about 0.57, while 0 and 1 stay
        // put.
        double a = std::pow(edgeShape(u, 0.06, 0.55), 0.8);
        // A slight break in the voice gives the cry its two-part shape.
        a *= 1.0 - 0.45 * std::exp(-std::pow((u - 0.2) / 0.03, 2.0));
        out[i] = static_cast<float>(a * (0.8 * s + 0.6 * noise));
    }
    return out;
}

// ---- insects, frogs, water --------------------------------------------------

Buffer beeFlyBy(Rng& rng, double dur) {
    const long n = samplesFor(dur);
    Buffer out(n);
    double phase = 0.0;
    const double f0 = rng.range(185.0, 245.0);
    const double doppler = rng.range(0.02, 0.05);
    const double wobble = rng.range(3.0, 6.0);
    Rng jitterRng(rng.next());
    OnePole jitter(15.0);
    Svf body, presence;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / dur;
        // Passing by: a little higher while it approaches, lower as it leaves.
        double f = f0 * (1.0 + doppler * std::tanh(3.0 * (0.5 - u)));
        f *= 1.0 + 0.015 * std::sin(kTwoPi * wobble * t) + 0.02 * jitter.run(jitterRng.bip());
        // Here the phase counts cycles from 0 to 1, not radians, so the saw can be read straight
        // from it.
        phase += f / kRate;
        phase -= std::floor(phase);
        // Naive saw softened by the filters below.
        const double saw = 2.0 * phase - 1.0;
        double s = body.lp(saw, 1400.0, 0.8);
        s += 0.6 * presence.bp(saw, 650.0, 2.5);
        // Loudest at u = 0.5, the same moment the pitch passes through f0, so both agree on when
        // the bee is nearest.
        const double a = std::pow(std::sin(kPi * u), 2.0);
        out[i] = static_cast<float>(s * a);
    }
    return out;
}

Buffer cicadaCall(Rng& rng, double dur, double carrier, double pulseRate) {
    const long n = samplesFor(dur);
    Buffer out(n);
    Rng noise(rng.next());
    Svf band1, band2;
    double pulsePhase = 0.0, tonePhase = 0.0;
    // The two fractions add up to 0.8 at most, so the swell and the fade never overlap.
    const double rise = rng.range(0.25, 0.4), fall = rng.range(0.25, 0.4);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / dur;
        pulsePhase += pulseRate / kRate;
        pulsePhase -= std::floor(pulsePhase);
        // Cubing narrows each pulse, since a level of 0.5 drops to 0.125, and leaves clear gaps
        // between the clicks.
        const double pulse = std::pow(0.5 - 0.5 * std::cos(kTwoPi * pulsePhase), 3.0);
        tonePhase += kTwoPi * carrier / kRate;
        if (tonePhase > kTwoPi) tonePhase -= kTwoPi;
        const double w = noise.bip();
        // Two band passes in series narrow the noise around the carrier more than one would, and
        // the faint sine gives it a definite pitch.
        double s = band2.bp(band1.bp(w, carrier, 5.0), carrier, 5.0) + 0.15 * std::sin(tonePhase);
        // The call swells in and dies away.
        double a = 1.0;
        if (u < rise) a = std::pow(u / rise, 1.5);
        if (u > 1.0 - fall) a *= std::pow((1.0 - u) / fall, 1.2);
        out[i] = static_cast<float>(s * pulse * a);
    }
    return out;
}

// Uses no Rng, so equal arguments give equal chirps; variation is up to the caller. The first
// pulse is softer, and zero pulses give an empty buffer.
Buffer cricketChirp(double carrier, int pulses, double pulseLen, double pulseGap) {
    Phrase p;
    for (int k = 0; k < pulses; ++k) {
        Chirp c;
        c.dur = pulseLen;
        c.f0 = carrier * 1.01;
        c.f1 = carrier * 0.99;
        c.h2 = 0.0;
        c.attack = 0.3;
        c.release = 0.5;
        c.gain = k == 0 ? 0.8 : 1.0;
        p.add(renderChirp(c));
        p.gap(pulseGap);
    }
    return p.take();
}

Buffer frogCroak(Rng& rng, double size) {
    // A pulse train through two formant resonances, like a vocal sac.
    const double dur = lerp(0.28, 0.6, size) * rng.range(0.85, 1.15);
    const double pulseRate = lerp(38.0, 22.0, size) * rng.range(0.9, 1.1);
    const double f1 = lerp(650.0, 230.0, size) * rng.range(0.9, 1.1);
    const double f2 = lerp(1600.0, 700.0, size) * rng.range(0.9, 1.1);
    // The extra 0.05 s lets the resonances ring on after the last pulse. In that tail u exceeds 1,
    // hence the u < 1.0 tests below.
    const long n = samplesFor(dur + 0.05);
    Buffer out(n);
    Svf r1, r2;
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / dur;
        const double rate = pulseRate * (1.0 - 0.15 * u);
        phase += rate / kRate;
        double x = 0.0;
        if (phase >= 1.0) {
            // Subtracting 1 keeps the leftover fraction, so rounding to whole samples does not
            // shift the pulse rate. Each pulse is a single sample of 1; the filters supply all the
            // tone.
            phase -= 1.0;
            if (u < 1.0) x = 1.0;
        }
        // Rises to its peak at u = 0.38 and is back at 0 by u = 0.77. The min holds it there, as
        // the sine would otherwise turn negative; the 0.3 floor below keeps the rest audible.
        const double a = u < 1.0 ? std::sin(kPi * std::min(1.0, u * 1.3)) : 0.0;
        const double s = r1.bp(x, f1 * (1.0 - 0.08 * u), 9.0) + 0.5 * r2.bp(x, f2, 7.0);
        out[i] = static_cast<float>(s * (0.3 + 0.7 * a));
    }
    return out;
}

Buffer bubble(double f0, double amp) {
    // A small air bubble in water rings and rises in pitch as it dies.
    const double decay = 0.13 + 0.0072 * std::pow(f0, 1.5) * 0.25;
    // Five decay times, by which the level is below one percent, but no more than 0.12 s. For f0 =
    // 1000 the decay is about 57 per second, giving 0.088 s and a pitch that climbs to 1.6 times
    // f0.
    const double dur = std::min(0.12, 5.0 / decay);
    const long n = samplesFor(dur);
    Buffer out(n);
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = f0 * (1.0 + 0.12 * decay * t);
        phase += kTwoPi * f / kRate;
        // The min is a half-millisecond rise that softens the start.
        const double a = std::exp(-decay * t) * std::min(1.0, t * 2000.0);
        out[i] = static_cast<float>(amp * a * std::sin(phase));
    }
    return out;
}

Buffer woodpecker(Rng& rng) {
    Phrase p;
    const int knocks = 12 + rng.below(8);
    const double rate = rng.range(14.0, 18.0);
    const double pitch = rng.range(800.0, 1100.0);
    Rng noise(rng.next());
    for (int k = 0; k < knocks; ++k) {
        const long n = samplesFor(0.035);
        Buffer knock(n);
        // A fresh filter per knock, so no ringing carries over, while the shared noise generator
        // makes each knock differ.
        Svf res;
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Forty samples of noise strike the resonance; after that it rings by itself.
            const double x = (i < 40 ? noise.bip() : 0.0);
            knock[i] = static_cast<float>(res.bp(x, pitch, 6.0) * std::exp(-t * 90.0));
        }
        const double u = static_cast<double>(k) / knocks;
        p.add(knock, 1.0 - 0.6 * u);
        // The gap is the beat less the knock's own 0.035 s, so knocks start 1 / rate apart. At the
        // top rate of 18 that leaves about 0.02 s; a longer knock or faster rate must keep it
        // positive.
        p.gap(1.0 / rate - 0.035);
    }
    return p.take();
}

// Adds up decaying sine partials. The three arrays must each hold at least `partials` entries, and
// decays are the seconds a partial takes to fall to 37 percent, so none may be zero.
Buffer bellTone(double freq, double dur, const double* ratios, const double* amps,
                const double* decays, int partials) {
    const long n = samplesFor(dur);
    Buffer out(n);
    for (int k = 0; k < partials; ++k) {
        const double f = freq * ratios[k];
        // Partials above 10 kHz are left out to avoid folding back, so high bells have fewer of
        // them.
        if (f > 10000.0) continue;
        const double w = kTwoPi * f / kRate;
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            out[i] += static_cast<float>(amps[k] * std::exp(-t / decays[k]) * std::sin(w * i));
        }
    }
    // Soft strike: a 2 ms rise, and a fade to silence at the very end.
    const long rise = samplesFor(0.002);
    // The min keeps the loop inside a buffer shorter than the rise.
    for (long i = 0; i < std::min(rise, n); ++i) out[i] = static_cast<float>(out[i] * i / rise);
    fadeEdges(out, 0.0, std::min(0.05, dur * 0.3));
    return out;
}

Buffer cowbell(Rng& rng, double freq) {
    static const double ratios[5] = {1.0, 1.48, 2.13, 2.79, 3.92};
    static const double amps[5] = {1.0, 0.7, 0.45, 0.3, 0.15};
    static const double decays[5] = {0.35, 0.28, 0.2, 0.14, 0.09};
    Buffer b = bellTone(freq * rng.range(0.98, 1.02), 0.9, ratios, amps, decays, 5);
    // The clapper's knock.
    Rng noise(rng.next());
    // Added after bellTone has softened its own start, so the knock keeps a hard edge. It fades
    // linearly to nothing over 10 ms, well inside the 0.9 s buffer.
    Svf knock;
    for (long i = 0; i < samplesFor(0.01); ++i)
        b[i] += static_cast<float>(0.4 * knock.bp(noise.bip(), 1800.0, 2.0) * (1.0 - i / (0.01 * kRate)));
    return b;
}

// With these ratios, bellTone drops the fourth partial once freq passes about 1120 Hz and the
// third above about 1850 Hz, so higher tubes sound purer.
Buffer chimeTube(double freq, double dur) {
    static const double ratios[4] = {1.0, 2.76, 5.40, 8.93};
    static const double amps[4] = {1.0, 0.45, 0.2, 0.08};
    static const double decays[4] = {1.6, 0.9, 0.45, 0.25};
    return bellTone(freq, dur, ratios, amps, decays, 4);
}

}  // namespace fca
