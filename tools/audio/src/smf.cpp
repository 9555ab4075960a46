// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "smf.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace fca {

namespace {

// Rounds to the nearest tick: a third of a beat gives 160, and 0.0625 gives 30.
uint32_t toTicks(double beat) { return static_cast<uint32_t>(std::lround(beat * kDivision)); }

// MIDI's variable-length number: seven bits per byte, highest group first, with the top bit set on
// all but the last byte. The groups come out lowest first, so they are gathered in tmp and pushed
// in reverse. 480 becomes 83 60 in hex. Five bytes are enough for 32 bits.
void putVarLen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while ((v >>= 7) != 0) tmp[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
    while (n > 0) out.push_back(tmp[--n]);
}

// MIDI files store numbers with the highest byte first, whatever the host's own order.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

std::vector<uint8_t> metaText(uint8_t type, const std::string& text) {
    std::vector<uint8_t> b = {0xFF, type};
    putVarLen(b, static_cast<uint32_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// Returns beats, with a quarter as 1: "h+e" is 2.5, "q." is 1.5, and "et" is a third. An empty
// text returns 0, while an empty part, as in "h++e", throws.
double parseLength(const std::string& text) {
    double total = 0.0;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '+')) {
        if (part.empty()) throw std::runtime_error("empty length");
        double v;
        switch (part[0]) {
            case 'w': v = 4.0; break;
            case 'h': v = 2.0; break;
            case 'q': v = 1.0; break;
            case 'e': v = 0.5; break;
            case 's': v = 0.25; break;
            default: throw std::runtime_error("bad length: " + text);
        }
        for (size_t i = 1; i < part.size(); ++i) {
            if (part[i] == '.') v *= 1.5;
            else if (part[i] == 't') v *= 2.0 / 3.0;
            else throw std::runtime_error("bad length: " + text);
        }
        total += v;
    }
    return total;
}

}  // namespace

// "F#4" is 5 + 1 in octave 4, so (4 + 1) * 12 + 6 = 66. The accidental may leave the octave: "Cb4"
// gives 59, the B below. A missing octave makes std::stoi throw.
int parsePitch(const std::string& text) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G') throw std::runtime_error("bad pitch: " + text);
    int pc = base[text[0] - 'A'];
    size_t i = 1;
    while (i < text.size() && (text[i] == '#' || text[i] == 'b')) pc += text[i++] == '#' ? 1 : -1;
    const int octave = std::stoi(text.substr(i));
    return (octave + 1) * 12 + pc;
}

// Stores the event without looking at limit_; only note applies that.
void Track::add(double beat, int order, std::vector<uint8_t> bytes) {
    events_.push_back({toTicks(beat), order, std::move(bytes)});
}

// The channel fills the low four bits of the status byte, so it must be 0 to 15.
void Track::program(double beat, int program) {
    add(beat, 1, {static_cast<uint8_t>(0xC0 | channel_), static_cast<uint8_t>(program)});
}

// Order 1 places controls before notes on the same tick, so a setting applies to the note that
// starts there.
void Track::control(double beat, int controller, int value) {
    add(beat, 1, {static_cast<uint8_t>(0xB0 | channel_), static_cast<uint8_t>(controller),
                  static_cast<uint8_t>(value)});
}

void Track::note(double beat, double length, int key, int velocity) {
    // At least 1, because a note-on with velocity 0 means note-off in MIDI.
    velocity = std::clamp(velocity, 1, 127);
    if (key < 0 || key > 127) throw std::runtime_error("note out of range in " + name_);
    // A note may be shortened by the limit but not start at or after it.
    if (beat >= limit_) throw std::runtime_error("note after the end in " + name_);
    // In a 16-beat tune the limit is 15.9375, so a one-beat note at 15 is cut to 0.9375 and ends
    // at tick 7650, 30 ticks before the bar line.
    length = std::min(length, limit_ - beat);
    uint32_t on = toTicks(beat), off = toTicks(beat + length);
    // Keeps every note at least one tick long. With equal ticks the note-off would sort ahead of
    // its own note-on and the note would hang.
    if (off <= on) off = on + 1;
    events_.push_back({on, 3, {static_cast<uint8_t>(0x90 | channel_), static_cast<uint8_t>(key),
                               static_cast<uint8_t>(velocity)}});
    // Order 2 against 3 for note-on: when a key is repeated without a gap, the old note is
    // released before the new one starts.
    events_.push_back({off, 2, {static_cast<uint8_t>(0x80 | channel_), static_cast<uint8_t>(key), 64}});
}

// Stored as microseconds per quarter note in three bytes: 120 bpm is 500000, or 07 A1 20 in hex.
// The value must fit in 24 bits, which needs a tempo above about 3.6 bpm.
void Track::tempo(double beat, double bpm) {
    const uint32_t usPerQuarter = static_cast<uint32_t>(std::lround(60000000.0 / bpm));
    add(beat, 0, {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerQuarter >> 16),
                  static_cast<uint8_t>(usPerQuarter >> 8), static_cast<uint8_t>(usPerQuarter)});
}

// The denominator is given as a power of two, so 2 means quarter notes. The last two bytes are 24
// MIDI clocks per metronome click and 8 thirty-second notes per quarter.
void Track::timeSignature(double beat, int numerator, int denominatorPower) {
    add(beat, 0, {0xFF, 0x58, 0x04, static_cast<uint8_t>(numerator), static_cast<uint8_t>(denominatorPower),
                  24, 8});
}

// Flats are negative counts in two's complement: one flat is -1, stored as FF.
void Track::keySignature(double beat, int sharps, bool minor) {
    add(beat, 0, {0xFF, 0x59, 0x02, static_cast<uint8_t>(static_cast<int8_t>(sharps)),
                  static_cast<uint8_t>(minor ? 1 : 0)});
}

double Track::line(double beat, const std::string& text, int velocity, double gate, int transpose) {
    std::stringstream tokens(text);
    std::string tok;
    while (tokens >> tok) {
        // Leading marks add up, 14 more for each '>' and 18 less for each '_'. note clamps the
        // result.
        int vel = velocity;
        size_t i = 0;
        while (i < tok.size() && (tok[i] == '>' || tok[i] == '_')) vel += tok[i++] == '>' ? 14 : -18;
        // j moves to the end of the pitch, so "F#4q." splits into "F#4" and "q.". A rest has no
        // pitch digits, and its length follows the R directly.
        size_t j = i + 1;
        if (tok[i] != 'R') {
            while (j < tok.size() && (tok[j] == '#' || tok[j] == 'b')) ++j;
            while (j < tok.size() && (std::isdigit(static_cast<unsigned char>(tok[j])) || tok[j] == '-')) ++j;
        }
        const double len = parseLength(tok.substr(j));
        // The gate shortens only the sound. beat moves on by the full length, so a quarter at gate
        // 0.9 sounds for 0.9 beats and the next token still starts one beat later.
        if (tok[i] != 'R') note(beat, len * gate, parsePitch(tok.substr(i, j - i)) + transpose, vel);
        beat += len;
    }
    return beat;
}

// The conductor track carries the tempo and time signature for the whole file. It takes its name
// from title_, which is declared earlier and already set, because title has been moved from.
Song::Song(std::string title, double bpm, int beatsPerBar, int bars)
    : title_(std::move(title)), bpm_(bpm), beatsPerBar_(beatsPerBar), bars_(bars), conductor_(title_, 0) {
    conductor_.tempo(0.0, bpm);
    conductor_.timeSignature(0.0, beatsPerBar, 2);
}

// Tracks are found by name; for an existing one the channel argument is ignored.
Track& Song::track(const std::string& name, int channel) {
    for (auto& t : tracks_)
        if (t.name() == name) return t;
    tracks_.emplace_back(name, channel);
    // Notes stop a 64th before the bar line, so that no note-off sits on the
    // loop point itself, where a player that repeats the tune could drop it.
    tracks_.back().setLimit(beats() - 0.0625);
    return tracks_.back();
}

// The mask E0 turns both 8x and 9x status bytes into 80, so it picks out note-offs and note-ons.
// Those must lie before the end tick, while other events may sit exactly on it.
std::string Song::validate() const {
    const uint32_t end = toTicks(beats());
    for (const auto& t : tracks_)
        for (const auto& e : t.events())
            if (e.tick > end || ((e.bytes[0] & 0xE0) == 0x80 && e.tick >= end))
                return "note at or past the end in track " + t.name();
    return {};
}

std::vector<uint8_t> Song::bytes(int laps) const {
    const uint32_t length = toTicks(beats());
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    // The header chunk holds 6 bytes: format 1, the track count including the conductor, and the
    // ticks per quarter note.
    put32(out, 6);
    put16(out, 1);
    put16(out, static_cast<uint32_t>(tracks_.size() + 1));
    put16(out, kDivision);

    auto writeTrack = [&](const Track& t) {
        std::vector<Track::Event> ev;
        // Order -1 puts the track name ahead of everything else on tick 0. It is added once, not
        // per lap.
        ev.push_back({0, -1, metaText(0x03, t.name())});
        for (int lap = 0; lap < laps; ++lap)
            for (auto e : t.events()) {
                // e is a copy, so the track itself is unchanged. In a 16-beat tune the second lap
                // starts at tick 7680.
                e.tick += lap * length;
                ev.push_back(e);
            }
        // The sort must be stable: events with equal tick and order keep the order they were added
        // in, so a controller reset stays ahead of the volume set after it.
        std::stable_sort(ev.begin(), ev.end(), [](const Track::Event& a, const Track::Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<uint8_t> body;
        uint32_t now = 0;
        for (const auto& e : ev) {
            // Each event stores the distance from the one before. Sorted ticks keep this unsigned
            // difference from wrapping.
            putVarLen(body, e.tick - now);
            now = e.tick;
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        // Every track ends exactly on the last bar line.
        putVarLen(body, length * laps - now);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        // The chunk's length precedes its data, which is why body is completed first.
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        put32(out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    };
    writeTrack(conductor_);
    for (const auto& t : tracks_) writeTrack(t);
    return out;
}

// "Bb7" gives root 11 - 1 = 10 and the intervals of "7". One accidental is read; whatever follows
// must match a listed quality exactly, or it throws.
Chord parseChord(const std::string& symbol) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};
    Chord c;
    if (symbol.empty() || symbol[0] < 'A' || symbol[0] > 'G') throw std::runtime_error("bad chord: " + symbol);
    c.root = base[symbol[0] - 'A'];
    size_t i = 1;
    if (i < symbol.size() && (symbol[i] == '#' || symbol[i] == 'b')) c.root += symbol[i++] == '#' ? 1 : -1;
    // Brings the root back into 0 to 11: "Cb" goes from -1 to 11, and "B#" from 12 to 0.
    c.root = (c.root + 12) % 12;
    const std::string q = symbol.substr(i);
    if (q.empty()) c.intervals = {0, 4, 7};
    else if (q == "m") c.intervals = {0, 3, 7};
    else if (q == "7") c.intervals = {0, 4, 7, 10};
    else if (q == "m7") c.intervals = {0, 3, 7, 10};
    else if (q == "maj7") c.intervals = {0, 4, 7, 11};
    else if (q == "6") c.intervals = {0, 4, 7, 9};
    else if (q == "sus4") c.intervals = {0, 5, 7};
    else if (q == "add9") c.intervals = {0, 2, 4, 7};
    else if (q == "dim") c.intervals = {0, 3, 6};
    else throw std::runtime_error("bad chord quality: " + symbol);
    return c;
}

std::vector<ChordSpan> parseProgression(const std::string& text, double startBeat, int beatsPerBar) {
    std::vector<ChordSpan> spans;
    std::stringstream bars(text);
    std::string bar;
    double beat = startBeat;
    while (std::getline(bars, bar, '|')) {
        std::stringstream syms(bar);
        std::vector<std::string> names;
        std::string s;
        while (syms >> s) names.push_back(s);
        // A blank bar is skipped and takes no time, so a trailing '|' does no harm.
        if (names.empty()) continue;
        // In 4/4, "F G" gives each chord 2 beats.
        const double each = static_cast<double>(beatsPerBar) / names.size();
        for (const auto& n : names) {
            spans.push_back({beat, each, parseChord(n)});
            beat += each;
        }
    }
    return spans;
}

std::vector<int> voicing(const Chord& c, int low) {
    std::vector<int> notes;
    for (int iv : c.intervals) {
        int pc = (c.root + iv) % 12;
        // The remainder is taken twice because % can be negative in C++. With low 55, a C chord
        // gives 60, 64 and 55, sorted to 55, 60, 64, so low decides which chord tone lies at the
        // bottom.
        int n = low + ((pc - low) % 12 + 12) % 12;
        notes.push_back(n);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Same wrapping as in voicing: root C with low 40 gives 48, and a root that matches low gives low
// itself.
int rootAt(const Chord& c, int low) { return low + ((c.root - low) % 12 + 12) % 12; }

}  // namespace fca
