// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// One-shot effects of the game. Each is short, starts and ends in silence and
// is normalised to a peak a little under -3 dBFS (the encoder adds a hair).

#include <algorithm>

#include "sounds.h"
#include "voices.h"

namespace fca {

namespace {

constexpr double kEffectPeakDb = -3.1;

Buffer silence(double seconds) { return Buffer(samplesFor(seconds), 0.0f); }

// Small glassy bell: inharmonic partials, the upper ones dying first.
Buffer glassBell(double freq, double dur, double decay) {
    const double ratios[3] = {1.0, 2.76, 5.40};
    const double amps[3] = {1.0, 0.35, 0.12};
    const double decays[3] = {decay, decay * 0.35, decay * 0.15};
    return bellTone(freq, dur, ratios, amps, decays, 3);
}

// Glockenspiel-like bar.
Buffer glock(double freq, double dur, double decay) {
    const double ratios[3] = {1.0, 2.71, 5.15};
    const double amps[3] = {1.0, 0.28, 0.08};
    const double decays[3] = {decay, decay * 0.4, decay * 0.18};
    return bellTone(freq, dur, ratios, amps, decays, 3);
}

// Plucked string (Karplus-Strong), used for the harp run of the map pieces.
Buffer pluck(Rng& rng, double freq, double dur, double brightness) {
    const long n = samplesFor(dur);
    const double period = static_cast<double>(kRate) / freq;
    const int len = static_cast<int>(period);
    const double frac = period - len;
    std::vector<double> line(len + 2);
    OnePole soft(2000.0 + 6000.0 * brightness);
    for (auto& v : line) v = soft.run(rng.bip());
    Buffer out(n);
    size_t pos = 0;
    double last = 0.0;
    for (long i = 0; i < n; ++i) {
        const size_t next = (pos + 1) % line.size();
        const double y = line[pos];
        // Averaging filter with a fractional blend keeps the pitch in tune.
        const double avg = 0.5 * (y + line[next]);
        const double v = (1.0 - frac * 0.5) * avg + frac * 0.5 * last;
        last = avg;
        line[pos] = 0.996 * v;
        pos = next;
        out[i] = static_cast<float>(y);
    }
    removeDc(out);
    fadeEdges(out, 0.001, std::min(0.08, dur * 0.3));
    return out;
}

// A few milliseconds of silence before the sound: the codec smears a sharp
// attack slightly backwards in time, and this keeps the first decoded
// samples at zero.
constexpr double kLeadIn = 0.006;

void finish(Buffer& b) {
    removeDc(b);
    fadeEdges(b, 0.002, 0.008);
    b.insert(b.begin(), samplesFor(kLeadIn), 0.0f);
    normalizePeak(b, kEffectPeakDb);
}

// ---- the effects ------------------------------------------------------------

// The swish of the net through the air.
Buffer makeNetFlipping() {
    const double dur = 0.34;
    const long n = samplesFor(dur);
    Buffer out(n);
    Rng rng(0x4E455431);
    Svf band1, band2, body;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double fc;
        if (t < 0.12)
            fc = 600.0 * std::pow(2800.0 / 600.0, std::sin(0.5 * kPi * t / 0.12));
        else
            fc = 2800.0 * std::pow(1100.0 / 2800.0, (t - 0.12) / (dur - 0.12));
        const double w = rng.bip();
        const double s = band2.bp(band1.bp(w, fc, 1.3), fc, 1.3) + 0.5 * body.lp(w, fc * 0.45, 0.9);
        const double a = t < 0.1 ? std::pow(std::sin(0.5 * kPi * t / 0.1), 2.0)
                                 : std::exp(-(t - 0.1) / 0.07);
        out[i] = static_cast<float>(s * a);
    }
    finish(out);
    return out;
}

// An extra butterfly in the net: a light two-note chime.
Buffer makeBtrflyCatch() {
    Phrase p;
    p.addAt(glassBell(1568.0, 0.45, 0.16), 0.0, 0.8);
    p.addAt(glassBell(2349.3, 0.5, 0.2), 0.07, 0.7);
    Rng rng(0x42544631);
    for (int k = 0; k < 6; ++k) {
        Chirp c;
        c.dur = 0.018;
        c.f0 = rng.range(4000.0, 6500.0);
        c.f1 = c.f0 * 1.05;
        c.h2 = 0.0;
        c.attack = 0.1;
        c.release = 0.8;
        p.addAt(renderChirp(c), 0.03 + 0.045 * k, 0.12);
    }
    p.addAt(silence(0.6), 0.0);
    Buffer b = p.take();
    finish(b);
    return b;
}

// A butterfly caught in the right order: a bright rising arpeggio over a
// warm chord, the game's "well done".
Buffer makeLevelBtrflyCatch() {
    Phrase p;
    const double notes[4] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int k = 0; k < 4; ++k) {
        const double len = k == 3 ? 0.85 : 0.5;
        p.addAt(glock(notes[k], len, k == 3 ? 0.35 : 0.2), 0.065 * k, k == 3 ? 1.0 : 0.8);
    }
    // Warm chord underneath (C major), swelling gently.
    const double chord[3] = {523.25, 659.26, 783.99};
    for (double f : chord) {
        Chirp c;
        c.dur = 0.75;
        c.f0 = f;
        c.f1 = f;
        c.h2 = 0.15;
        c.attack = 0.2;
        c.release = 0.7;
        p.addAt(renderChirp(c), 0.05, 0.18);
    }
    Rng rng(0x4C42433A);
    for (int k = 0; k < 8; ++k) {
        Chirp c;
        c.dur = 0.02;
        c.f0 = rng.range(4500.0, 7500.0);
        c.f1 = c.f0 * 1.08;
        c.h2 = 0.0;
        c.attack = 0.1;
        c.release = 0.8;
        p.addAt(renderChirp(c), 0.22 + 0.05 * k + rng.range(0.0, 0.02), 0.1 * (1.0 - k / 10.0));
    }
    p.addAt(silence(1.0), 0.0);
    Buffer b = p.take();
    finish(b);
    return b;
}

// Wrong order: a soft, low two-step buzz, never harsh.
Buffer makeBadCatch() {
    Phrase p;
    const double pitch[2] = {196.0, 164.8};
    const double len[2] = {0.15, 0.24};
    for (int k = 0; k < 2; ++k) {
        const long n = samplesFor(len[k]);
        Buffer note(n);
        Svf lp1, lp2;
        double phase = 0.0, sub = 0.0;
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double f = pitch[k] * (1.0 - 0.04 * t / len[k]);
            phase += f / kRate;
            phase -= std::floor(phase);
            sub += kTwoPi * f / kRate;
            const double saw = 2.0 * phase - 1.0;
            double s = lp2.lp(lp1.lp(saw, 1300.0, 0.7), 1300.0, 0.7) + 0.5 * std::sin(sub);
            s *= 1.0 - 0.35 * (0.5 + 0.5 * std::sin(kTwoPi * 14.0 * t));
            note[i] = static_cast<float>(s * envAhr(t, 0.012, len[k] - 0.07, 0.058));
        }
        p.add(note);
        p.gap(0.045);
    }
    Buffer b = p.take();
    finish(b);
    return b;
}

// Butterflies set free: a rising flutter. It is played at double speed, so
// it is made an octave low and twice as long as it will sound.
Buffer makeReleaseBtrfly() {
    const double dur = 0.9;
    const long n = samplesFor(dur);
    Buffer out(n);
    Rng rng(0x52424631);
    Svf band1, band2;
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / dur;
        const double fc = 250.0 * std::pow(1500.0 / 250.0, std::pow(u, 1.3));
        const double w = rng.bip();
        double s = band2.bp(band1.bp(w, fc, 1.8), fc, 1.8);
        const double flutter = 0.5 + 0.5 * std::sin(kTwoPi * 16.0 * t - 1.0);
        s *= 0.45 + 0.55 * flutter;
        const double tf = 350.0 * std::pow(800.0 / 350.0, u) * (1.0 + 0.02 * std::sin(kTwoPi * 9.0 * t));
        phase += kTwoPi * tf / kRate;
        s += 0.18 * std::sin(phase);
        const double a = u < 0.55 ? std::pow(std::sin(0.5 * kPi * u / 0.55), 1.5)
                                  : std::pow(std::cos(0.5 * kPi * (u - 0.55) / 0.45), 1.5);
        out[i] = static_cast<float>(s * a);
    }
    finish(out);
    return out;
}

// One tick of the score counter. The counter asks for it every 50 ms and a
// sound still playing is not restarted, so it must be over well before that.
Buffer makeAddScore() {
    const long n = samplesFor(0.034);
    Buffer out(n);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double s = std::sin(kTwoPi * 2637.0 * t) + 0.35 * std::sin(kTwoPi * 3951.1 * t);
        out[i] = static_cast<float>(s * std::exp(-t / 0.009) * std::min(1.0, t / 0.001));
    }
    removeDc(out);
    fadeEdges(out, 0.0005, 0.006);
    out.insert(out.begin(), samplesFor(kLeadIn), 0.0f);
    normalizePeak(out, kEffectPeakDb);
    return out;
}

// A coin: the classic two-note "ding".
Buffer makeAddCoin() {
    Phrase p;
    const double notes[2] = {987.77, 1318.5};
    const double lens[2] = {0.075, 0.4};
    for (int k = 0; k < 2; ++k) {
        const long n = samplesFor(lens[k]);
        Buffer note(n);
        Svf tone;
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double w = kTwoPi * notes[k] * t;
            double s = std::sin(w) + std::sin(3.0 * w) / 3.0 + std::sin(5.0 * w) / 5.0;
            s = tone.lp(s, 5000.0, 0.7);
            const double a = k == 0 ? 1.0 : std::exp(-t / 0.12);
            note[i] = static_cast<float>(s * a);
        }
        fadeEdges(note, 0.001, k == 0 ? 0.004 : 0.05);
        p.add(note, k == 0 ? 0.8 : 1.0);
    }
    Buffer b = p.take();
    finish(b);
    return b;
}

// Menu selection moves: a soft wooden tick.
Buffer makeChangeButton() {
    const long n = samplesFor(0.07);
    Buffer out(n);
    Rng rng(0x43484731);
    Svf click;
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 1000.0 + 400.0 * std::exp(-t / 0.01);
        phase += kTwoPi * f / kRate;
        double s = std::sin(phase) * std::exp(-t / 0.013) * std::min(1.0, t / 0.0008);
        if (i < 40) s += 0.3 * click.hp(rng.bip(), 3000.0, 0.7) * (1.0 - i / 40.0);
        out[i] = static_cast<float>(s);
    }
    finish(out);
    return out;
}

// A button pressed: a firmer "tock" with a little body.
Buffer makePressButton() {
    const long n = samplesFor(0.16);
    Buffer out(n);
    Rng rng(0x50524231);
    Svf wood1, wood2;
    double thump = 0.0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = i < 45 ? rng.bip() * (1.0 - i / 45.0) : 0.0;
        double s = wood1.bp(x, 760.0, 12.0) + 0.5 * wood2.bp(x, 1900.0, 14.0);
        const double f = 110.0 + 120.0 * std::exp(-t / 0.015);
        thump += kTwoPi * f / kRate;
        s += 0.5 * std::sin(thump) * std::exp(-t / 0.03) * std::min(1.0, t / 0.001);
        out[i] = static_cast<float>(s);
    }
    finish(out);
    return out;
}

// A bookmark page turning over: papery rustle and a soft flap.
Buffer makeChangeBookmark() {
    const double dur = 0.55;
    const long n = samplesFor(dur);
    Buffer out(n);
    Rng rng(0x424B4D31), crackle(0x424B4D32);
    Svf hp, lp, flap;
    OnePole grain(35.0);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = rng.bip();
        double paper = lp.lp(hp.hp(w, 1000.0), 5500.0);
        const double g = std::fabs(grain.run(crackle.bip()) * 6.0);
        paper *= 0.35 + std::min(1.0, g);
        double a = envAhr(t, 0.22, 0.04, 0.12);
        double s = paper * a;
        // The page lands.
        const double tf = t - 0.31;
        if (tf > 0.0 && tf < 0.09) s += 0.8 * flap.bp(w, 650.0, 1.5) * envAhr(tf, 0.01, 0.01, 0.07);
        out[i] = static_cast<float>(s);
    }
    finish(out);
    return out;
}

// A card turns over and shows its map piece: a quick flip and a harp run.
Buffer makeMapPiece() {
    Phrase p;
    Rng rng(0x4D415031);
    {
        const long n = samplesFor(0.15);
        Buffer flip(n);
        Svf band;
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double fc = 1200.0 * std::pow(2.5, t / 0.15);
            flip[i] = static_cast<float>(band.bp(rng.bip(), fc, 1.5) * envHann(t, 0.15));
        }
        p.addAt(flip, 0.0, 0.6);
    }
    const double scale[6] = {523.25, 587.33, 659.26, 783.99, 880.0, 1046.5};
    for (int k = 0; k < 6; ++k) p.addAt(pluck(rng, scale[k], 0.9, 0.6), 0.08 + 0.045 * k, 0.55 + 0.06 * k);
    p.addAt(silence(1.2), 0.0);
    Buffer b = p.take();
    finish(b);
    return b;
}

// A card laid on its square: a short slide and a soft tap.
Buffer makeInsertMapPiece() {
    const double dur = 0.4;
    const long n = samplesFor(dur);
    Buffer out(n);
    Rng rng(0x494D5031);
    Svf slide, tap;
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = rng.bip();
        double s = 0.45 * slide.lp(w, 2500.0, 0.7) * envAhr(t, 0.1, 0.0, 0.03);
        const double tt = t - 0.12;
        if (tt >= 0.0) {
            const double f = 90.0 + 80.0 * std::exp(-tt / 0.02);
            phase += kTwoPi * f / kRate;
            s += std::sin(phase) * std::exp(-tt / 0.04) * std::min(1.0, tt / 0.001);
            if (tt < 0.025) s += 0.5 * tap.lp(w, 900.0, 0.8) * (1.0 - tt / 0.025);
        }
        out[i] = static_cast<float>(s);
    }
    finish(out);
    return out;
}

// The bird of prey heard now and then over the cactus level.
Buffer makeBirdCry() {
    Rng rng(0x42495244);
    Buffer cry = callHawk(rng);
    muffle(cry, 6000.0);
    Buffer out(samplesFor(2.4), 0.0f);
    mixInto(out, cry, samplesFor(0.02));
    // Open landscape: a faint, dull echo off distant rocks plus some air.
    Buffer echo = cry;
    muffle(echo, 2200.0);
    mixInto(out, echo, samplesFor(0.4), 0.22);
    Reverb room(0.55, 0.5);
    Buffer wet(out.size());
    for (size_t i = 0; i < out.size(); ++i) wet[i] = static_cast<float>(room.run(out[i]));
    for (size_t i = 0; i < out.size(); ++i) out[i] += 0.35f * wet[i];
    finish(out);
    fadeEdges(out, 0.0, 0.3);
    return out;
}

}  // namespace

std::vector<SoundBlock> makeEffects() {
    const float q = 0.4f;
    std::vector<SoundBlock> v;
    v.push_back({"data/sound/addcoin.aif", makeAddCoin(), q, false});
    v.push_back({"data/sound/addscore.aif", makeAddScore(), q, false});
    v.push_back({"data/sound/badcatch.aif", makeBadCatch(), q, false});
    v.push_back({"data/sound/birdcry.aif", makeBirdCry(), q, false});
    v.push_back({"data/sound/btrflycatch.aif", makeBtrflyCatch(), q, false});
    v.push_back({"data/sound/changebookmark.aif", makeChangeBookmark(), q, false});
    v.push_back({"data/sound/changebutton.aif", makeChangeButton(), q, false});
    v.push_back({"data/sound/insertmappiece.aif", makeInsertMapPiece(), q, false});
    v.push_back({"data/sound/levelbtrflycatch.aif", makeLevelBtrflyCatch(), q, false});
    v.push_back({"data/sound/mappiece.aif", makeMapPiece(), q, false});
    v.push_back({"data/sound/netflipping.aif", makeNetFlipping(), q, false});
    v.push_back({"data/sound/pressbutton.aif", makePressButton(), q, false});
    v.push_back({"data/sound/releasebtrfly.aif", makeReleaseBtrfly(), q, false});
    return v;
}

}  // namespace fca
