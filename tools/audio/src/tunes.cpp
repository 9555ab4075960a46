// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Six short pieces in General MIDI. Every tune repeats until the game stops
// it, so each one ends exactly on a bar line, no note rings past the end
// (the tracks cut them), and the last bar turns back towards the first.

#include "tunes.h"

#include <array>

namespace fca {

namespace {

// General MIDI programs (0-based) and drum keys used here.
enum Program {
    kPiano = 0,
    kCelesta = 8,
    kGlockenspiel = 9,
    kMusicBox = 10,
    kVibraphone = 11,
    kMarimba = 12,
    kXylophone = 13,
    kNylonGuitar = 24,
    kSteelGuitar = 25,
    kAcousticBass = 32,
    kPizzicato = 45,
    kHarp = 46,
    kTimpani = 47,
    kStrings = 48,
    kSlowStrings = 49,
    kTrumpet = 56,
    kTuba = 58,
    kFrenchHorn = 60,
    kBrass = 61,
    kFlute = 73,
    kWarmPad = 89,
};
enum Drum {
    kKick = 36,
    kSideStick = 37,
    kSnare = 38,
    kClosedHat = 42,
    kLowTom = 45,
    kMidTom = 47,
    kHighTom = 50,
    kCrash = 49,
    kTambourine = 54,
    kShaker = 70,
    kTriangle = 81,
};
constexpr int kDrumChannel = 9;  // channel 10

void setup(Track& t, int program, int volume, int pan, int reverb) {
    t.control(0.0, 121, 0);  // reset controllers, so a repeat starts clean
    if (t.channel() != kDrumChannel) t.program(0.0, program);
    t.control(0.0, 7, volume);
    t.control(0.0, 10, pan);
    t.control(0.0, 91, reverb);
    t.control(0.0, 93, 0);
}

// Drum or percussion hits on an even grid across one bar: 'x' normal,
// 'X' accented, 'o' soft, '.' nothing.
void hits(Track& t, double barBeat, double barLength, const std::string& grid, int key, int velocity) {
    const double step = barLength / grid.size();
    for (size_t i = 0; i < grid.size(); ++i) {
        const char c = grid[i];
        if (c == '.') continue;
        const int v = c == 'X' ? velocity + 20 : (c == 'o' ? velocity - 20 : velocity);
        t.note(barBeat + i * step, step * 0.5, key, v);
    }
}

// Chord on the off-beats (beats 2 and 4 of a 4/4 bar), short and light.
void offBeatChords(Track& t, const std::vector<ChordSpan>& spans, int low, int velocity, double length) {
    for (const auto& s : spans)
        for (double b = 0.0; b < s.length - 1e-9; b += 1.0) {
            const double beat = s.beat + b;
            if (static_cast<long>(beat) % 2 == 1)
                for (int n : voicing(s.chord, low)) t.note(beat, length, n, velocity);
        }
}

// Root on the first beat of each chord and the fifth half way, if the chord
// lasts long enough.
void rootFifthBass(Track& t, const std::vector<ChordSpan>& spans, int low, int velocity) {
    for (const auto& s : spans) {
        const int root = rootAt(s.chord, low);
        if (s.length >= 4.0 - 1e-9) {
            t.note(s.beat, 0.9, root, velocity);
            t.note(s.beat + 2.0, 0.9, root + 7, velocity - 8);
            t.note(s.beat + 3.0, 0.45, root + 12, velocity - 20);
            t.note(s.beat + 3.5, 0.45, root + 7, velocity - 20);
        } else {
            t.note(s.beat, 0.9, root, velocity);
            t.note(s.beat + s.length / 2.0, 0.9, root + 7, velocity - 8);
        }
    }
}

void heldChords(Track& t, const std::vector<ChordSpan>& spans, int low, int velocity, double gate = 0.97) {
    for (const auto& s : spans)
        for (int n : voicing(s.chord, low)) t.note(s.beat, s.length * gate, n, velocity);
}

// Broken chord in even notes: a bass root, then the chord tones up and down.
void arpeggio(Track& t, const std::vector<ChordSpan>& spans, int bassLow, int chordLow, double step, int velocity,
              double ring) {
    for (const auto& s : spans) {
        const auto v = voicing(s.chord, chordLow);
        std::vector<int> pattern = {rootAt(s.chord, bassLow), v[0], v[1], v[2], v[1], v[0], v[1], v[2]};
        int k = 0;
        for (double b = 0.0; b < s.length - 1e-9; b += step, ++k) {
            const int n = pattern[k % pattern.size()];
            t.note(s.beat + b, ring, n, k == 0 ? velocity + 8 : velocity);
        }
    }
}

// ---- start.mid: the cheerful start theme (C major, about a minute) ----------

Song startTheme() {
    Song song("Flitcatch - Start", 128.0, 4, 32);
    Track& melody = song.track("Flute", 0);
    Track& piano = song.track("Piano", 1);
    Track& bass = song.track("Bass", 2);
    Track& pizz = song.track("Pizzicato", 3);
    Track& xylo = song.track("Xylophone", 4);
    Track& drums = song.track("Drums", kDrumChannel);
    setup(melody, kFlute, 100, 64, 40);
    setup(piano, kPiano, 72, 50, 35);
    setup(bass, kAcousticBass, 98, 64, 20);
    setup(pizz, kPizzicato, 78, 84, 40);
    setup(xylo, kXylophone, 66, 76, 35);
    setup(drums, 0, 78, 64, 30);

    const std::string aStart[4] = {
        "E5e G5e C6q G5e E5e C5q", "A4e C5e E5q D5e C5e A4q", "F5e A5e C6q A5e F5e C5q", "B4q D5q G5h"};
    const std::string aEnd1[4] = {
        "E5e G5e C6q D6e C6e B5e A5e", "C6e B5e A5q E5q C5q", "F5e G5e A5q G5e F5e D5q", "C5q E5q C5h"};
    const std::string aEnd2[4] = {
        "G5e B5e E6q D6e B5e G5q", "A5e C6e E6q C6e A5e E5q", "F5q A5q G5q F5q", "E5q G5q C6h"};
    const std::string bPart[8] = {
        "A5q. A5e G5q F5q", "G5q. G5e F5q D5q", "E5q. E5e G5q B5q", "A5h. Rq",
        "C6q. C6e A5q F5q", "D6q. D6e B5q G5q", "E6q D6q C#6q A5q", "D6q F5q G5e A5e B5q"};
    // The last two bars climb down a G7 chord and land on E, the first note.
    const std::string aEnd3[4] = {
        "E5e G5e C6q D6e C6e B5e A5e", "C6e B5e A5q E5q C5q", "F5e G5e A5q B5e A5e G5q",
        "G5e F5e D5e B4e G4e B4e D5e F5e"};

    std::vector<std::string> bars;
    for (const auto& b : aStart) bars.push_back(b);
    for (const auto& b : aEnd1) bars.push_back(b);
    for (const auto& b : aStart) bars.push_back(b);
    for (const auto& b : aEnd2) bars.push_back(b);
    for (const auto& b : bPart) bars.push_back(b);
    for (const auto& b : aStart) bars.push_back(b);
    for (const auto& b : aEnd3) bars.push_back(b);
    for (size_t i = 0; i < bars.size(); ++i) {
        const double at = song.bar(static_cast<int>(i));
        melody.line(at, bars[i], 84);
        if (i >= 24) xylo.line(at, bars[i], 58, 0.5);  // sparkle on the last return
    }

    const auto spans = parseProgression(
        "C | Am | F | G | C | Am | F G | C |"
        "C | Am | F | G | Em | Am | Dm G7 | C |"
        "F | G | Em | Am | F | G | Em A7 | Dm G7 |"
        "C | Am | F | G | C | Am | F G | G7",
        0.0, 4);
    offBeatChords(piano, spans, 55, 58, 0.4);
    rootFifthBass(bass, spans, 40, 88);
    std::vector<ChordSpan> middle;
    for (const auto& s : spans)
        if (s.beat >= song.bar(16) && s.beat < song.bar(24)) middle.push_back(s);
    arpeggio(pizz, middle, 48, 60, 0.5, 56, 0.45);

    for (int b = 0; b < 32; ++b) {
        const double at = song.bar(b);
        hits(drums, at, 4, "x...x...x...x...", kKick, 70);
        hits(drums, at, 4, "....x.......x...", kSideStick, 62);
        hits(drums, at, 4, "x.x.x.x.x.x.x.x.", kClosedHat, 46);
        if (b >= 16 && b < 24) hits(drums, at, 4, "..x...x...x...x.", kTambourine, 40);
    }
    hits(drums, song.bar(0), 4, "x...............", kCrash, 70);
    hits(drums, song.bar(16), 4, "x...............", kCrash, 62);
    // A small tom run in the last bar leads into the repeat.
    hits(drums, song.bar(31), 4, "............xx..", kHighTom, 60);
    hits(drums, song.bar(31), 4, "..............x.", kMidTom, 62);
    hits(drums, song.bar(31), 4, "...............x", kLowTom, 64);
    return song;
}

// ---- next_level.mid: short "get ready" intro (G major, four bars) -----------

Song nextLevelIntro() {
    Song song("Flitcatch - Next Level", 120.0, 4, 4);
    Track& melody = song.track("Marimba", 0);
    Track& strings = song.track("Strings", 1);
    Track& bass = song.track("Bass", 2);
    Track& drums = song.track("Drums", kDrumChannel);
    setup(melody, kMarimba, 110, 64, 35);
    setup(strings, kStrings, 70, 64, 50);
    setup(bass, kAcousticBass, 96, 64, 20);
    setup(drums, 0, 78, 64, 30);

    // Ends on F#, the leading note back to the G that opens the tune.
    melody.line(0.0,
                "G4e B4e D5e G5e B5q G5q  E5e G5e C6q B5q G5q  A5q F#5e A5e D6q A5q"
                "  C6e A5e F#5e D5e C5e A4e F#4q",
                92, 0.85);
    const auto spans = parseProgression("G | C | D | D7", 0.0, 4);
    heldChords(strings, spans, 55, 56);
    for (const auto& s : spans) {
        const int root = rootAt(s.chord, 43);
        for (int b = 0; b < 4; ++b) bass.note(s.beat + b, 0.8, b % 2 == 0 ? root : root + 7, 84);
    }
    for (int b = 0; b < 4; ++b) {
        hits(drums, song.bar(b), 4, "x.......x.......", kKick, 72);
        hits(drums, song.bar(b), 4, b < 3 ? "....x.......x..." : "....x...xxxxXXXX", kSnare, 52);
        hits(drums, song.bar(b), 4, "x.x.x.x.x.x.x.x.", kClosedHat, 44);
    }
    hits(drums, song.bar(0), 4, "x...............", kCrash, 66);
    return song;
}

// ---- win_level.mid: the level-won jingle (D major, eight bars) --------------

Song winLevelJingle() {
    Song song("Flitcatch - Level Won", 120.0, 4, 8);
    Track& trumpet = song.track("Trumpet", 0);
    Track& flute = song.track("Flute", 1);
    Track& brass = song.track("Brass", 2);
    Track& guitar = song.track("Guitar", 3);
    Track& bass = song.track("Bass", 4);
    Track& drums = song.track("Drums", kDrumChannel);
    setup(trumpet, kTrumpet, 96, 58, 45);
    setup(flute, kFlute, 100, 70, 40);
    setup(brass, kBrass, 72, 64, 45);
    setup(guitar, kSteelGuitar, 74, 40, 30);
    setup(bass, kAcousticBass, 96, 64, 20);
    setup(drums, 0, 76, 64, 30);

    // "Ta-da!" on the trumpet, then a happy tune on the flute that runs
    // down an A7 chord into the D of the next "ta-da".
    trumpet.line(0.0, ">D5e F#5e A5e D6e >A5q >D6q  B5e D6e B5e G5e >A5q >C#6q", 90, 0.85);
    flute.line(song.bar(2),
               "A5q F#5e A5e D6q A5q  B5q F#5e B5e D6q B5q  G5q B5e D6e G6q D6q  E6q C#6e A5e E5h"
               "  D6e C#6e B5e G5e A5e B5e C#6e E6e  G6e E6e C#6e A5e G5e E5e C#5e A4e",
               80);
    const auto spans = parseProgression("D | G A | D | Bm | G | A | G A | A7", 0.0, 4);
    for (const auto& s : spans) {
        if (s.beat >= song.bar(2)) break;
        for (int n : voicing(s.chord, 57)) {
            brass.note(s.beat, 0.6, n, 80);
            if (s.length > 2.0) brass.note(s.beat + 2.0, 1.8, n, 74);
        }
    }
    for (const auto& s : spans) {
        const auto v = voicing(s.chord, 52);
        for (double b = 0.0; b < s.length - 1e-9; b += 0.5) {
            const bool strong = static_cast<long>((s.beat + b) * 2.0) % 2 == 0;
            for (int n : v) guitar.note(s.beat + b, 0.4, n, strong ? 56 : 44);
        }
    }
    rootFifthBass(bass, spans, 38, 86);
    for (int b = 0; b < 8; ++b) {
        hits(drums, song.bar(b), 4, "x.....x.x.......", kKick, 70);
        // The last bar ends in a little snare run back to the top.
        hits(drums, song.bar(b), 4, b < 7 ? "....x.......x..." : "....x...x.x.xxxx", kSnare, 54);
        hits(drums, song.bar(b), 4, "x.x.x.x.x.x.x.x.", kClosedHat, 42);
    }
    hits(drums, song.bar(0), 4, "x...............", kCrash, 74);
    return song;
}

// ---- game_over.mid: gentle, a little wistful (A minor, eight slow bars) -----

Song gameOverTune() {
    Song song("Flitcatch - Game Over", 76.0, 4, 8);
    Track& melody = song.track("Celesta", 0);
    Track& guitar = song.track("Guitar", 1);
    Track& pad = song.track("Strings", 2);
    Track& bass = song.track("Bass", 3);
    setup(melody, kCelesta, 114, 64, 55);
    setup(guitar, kNylonGuitar, 96, 48, 45);
    setup(pad, kSlowStrings, 76, 80, 60);
    setup(bass, kAcousticBass, 92, 64, 30);

    // The last bar rests on G#, which rises to the A that opens the tune.
    melody.line(0.0,
                "A5q. G5e E5h  F5q. E5e C5h  E5q. D5e C5q G4q  B4q. C5e D5h"
                "  C5q. B4e A4q E5q  A5q. G5e F5q C5q  D5q. E5e F5q A5q  B5q. A5e G#5h",
                88, 0.95);
    const auto spans = parseProgression("Am | F | C | G | Am | F | Dm | E7", 0.0, 4);
    arpeggio(guitar, spans, 40, 55, 0.5, 62, 0.95);
    heldChords(pad, spans, 57, 52);
    for (const auto& s : spans) bass.note(s.beat, 3.8, rootAt(s.chord, 33), 76);
    return song;
}

// ---- pasue.mid: the calm pause tune (F major, 3/4) ------------------------------

Song pauseTune() {
    Song song("Flitcatch - Pause", 84.0, 3, 16);
    Track& melody = song.track("Vibraphone", 0);
    Track& harp = song.track("Harp", 1);
    Track& pad = song.track("Pad", 2);
    Track& bass = song.track("Bass", 3);
    setup(melody, kVibraphone, 116, 64, 60);
    setup(harp, kHarp, 100, 44, 55);
    setup(pad, kWarmPad, 80, 84, 60);
    setup(bass, kAcousticBass, 88, 64, 30);

    // The last bar climbs a C7 chord to B flat, which leans into the C of
    // the first bar.
    melody.line(0.0,
                "C6h A5q  F5h.  D6h C6q  G5h.  A5q C6q F6q  E6h C6q  D6q C6q Bb5q  G5h."
                "  F5h A5q  C6h E5q  D5q F5q Bb5q  A5h.  Bb5h G5q  E5h C5q  F5h D5q  E5q G5q Bb5q",
                86, 0.92);
    const auto spans =
        parseProgression("F | Dm | Bb | C | F | Am | Bb | C | Dm | Am | Bb | F | Gm | C | Bb | C7", 0.0, 3);
    for (const auto& s : spans) {
        const auto v = voicing(s.chord, 60);
        const int pattern[6] = {rootAt(s.chord, 41), v[0], v[1], v[2], v[1], v[0]};
        for (int k = 0; k < 6; ++k) harp.note(s.beat + 0.5 * k, 0.95, pattern[k], k == 0 ? 70 : 60);
    }
    heldChords(pad, spans, 53, 54);
    for (const auto& s : spans) bass.note(s.beat, 2.8, rootAt(s.chord, 29), 70);
    return song;
}

// ---- win_game.mid: the victory fanfare (C major) -----------------------------------

Song winGameFanfare() {
    Song song("Flitcatch - Victory", 112.0, 4, 8);
    Track& trumpet = song.track("Trumpet", 0);
    Track& brass = song.track("Brass", 1);
    Track& horns = song.track("Horns", 2);
    Track& strings = song.track("Strings", 3);
    Track& tuba = song.track("Tuba", 4);
    Track& timpani = song.track("Timpani", 5);
    Track& glock = song.track("Glockenspiel", 6);
    Track& drums = song.track("Drums", kDrumChannel);
    setup(trumpet, kTrumpet, 100, 64, 50);
    setup(brass, kBrass, 76, 54, 50);
    setup(horns, kFrenchHorn, 72, 74, 55);
    setup(strings, kStrings, 72, 64, 60);
    setup(tuba, kTuba, 86, 64, 35);
    setup(timpani, kTimpani, 90, 64, 45);
    setup(glock, kGlockenspiel, 64, 88, 50);
    setup(drums, 0, 76, 64, 40);

    // The last bar runs down to the repeated G that starts the fanfare again.
    const std::string tune =
        ">G4e. G4s C5q. E5e G5q  A5q. G5e >E5q C5q  C5q. E5e A5q F5q  >D5e. D5s G5q. B5e D6q"
        "  >E6h. C6e D6e  C6q. A5e F5q A5q  F#5q. A5e D6q C6q  G5e F5e D5e B4e G4q >G4q";
    trumpet.line(0.0, tune, 88, 0.88);
    glock.line(song.bar(4),
               "E6h. C6e D6e  C6q. A5e F5q A5q  F#5q. A5e D6q C6q  G5e F5e D5e B4e G4q G4q", 52, 0.5, 12);
    const auto spans = parseProgression("C | F C | Am F | G | C | F | D7 | G7", 0.0, 4);
    for (const auto& s : spans) {
        for (int n : voicing(s.chord, 55)) {
            brass.note(s.beat, 0.45, n, 78);
            brass.note(s.beat + s.length - 0.5, 0.45, n, 66);
        }
    }
    heldChords(horns, spans, 53, 60);
    heldChords(strings, spans, 67, 56);
    for (const auto& s : spans) {
        const int root = rootAt(s.chord, 31);
        tuba.note(s.beat, s.length * 0.45, root, 80);
        tuba.note(s.beat + s.length * 0.5, s.length * 0.45, s.length > 2.0 ? root + 7 : root, 72);
        timpani.note(s.beat, 0.9, rootAt(s.chord, 41), 84);
    }
    for (int b = 0; b < 8; ++b) {
        hits(drums, song.bar(b), 4, "x.......x.......", kKick, 66);
        hits(drums, song.bar(b), 4, b < 7 ? "....x..x....x..." : "....x..xxxxxXXXX", kSnare, 50);
    }
    hits(drums, song.bar(0), 4, "x...............", kCrash, 80);
    hits(drums, song.bar(4), 4, "x...............", kCrash, 72);
    hits(drums, song.bar(4), 4, "x.......x.......", kTriangle, 50);
    return song;
}

}  // namespace

std::vector<TuneFile> makeTunes() {
    std::vector<TuneFile> v;
    v.push_back({"data/music/start.mid", startTheme()});
    v.push_back({"data/music/next_level.mid", nextLevelIntro()});
    v.push_back({"data/music/win_level.mid", winLevelJingle()});
    v.push_back({"data/music/game_over.mid", gameOverTune()});
    v.push_back({"data/music/pasue.mid", pauseTune()});
    v.push_back({"data/music/win_game.mid", winGameFanfare()});
    return v;
}

}  // namespace fca
