// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Standard MIDI File writing and a few composing helpers for the tunes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace fca {

constexpr int kDivision = 480;  // ticks per quarter note

class Track {
public:
    Track(std::string name, int channel) : name_(std::move(name)), channel_(channel) {}

    void program(double beat, int program);
    void control(double beat, int controller, int value);
    void note(double beat, double length, int key, int velocity);
    void tempo(double beat, double bpm);
    void timeSignature(double beat, int numerator, int denominatorPower);
    void keySignature(double beat, int sharps, bool minor);
    // Notes are cut so that none sounds past this beat (just before the
    // tune's end).
    void setLimit(double beat) { limit_ = beat; }

    // Plays a line written as space-separated tokens: a pitch ("C5", "F#4",
    // "Bb3") or "R" for a rest, followed by a length: w h q e s (whole, half,
    // quarter, eighth, sixteenth), each optionally dotted ("q."), several
    // joined by '+' for a tie ("h+e"). A leading '>' accents the note, a
    // leading '_' softens it. Returns the beat after the last token.
    double line(double beat, const std::string& text, int velocity, double gate = 0.9, int transpose = 0);

    const std::string& name() const { return name_; }
    int channel() const { return channel_; }

    struct Event {
        uint32_t tick;
        int order;  // meta 0, controls 1, note off 2, note on 3 at equal ticks
        std::vector<uint8_t> bytes;
    };
    const std::vector<Event>& events() const { return events_; }

private:
    void add(double beat, int order, std::vector<uint8_t> bytes);

    std::string name_;
    int channel_;
    double limit_ = 1e9;
    std::vector<Event> events_;
};

class Song {
public:
    Song(std::string title, double bpm, int beatsPerBar, int bars);

    Track& track(const std::string& name, int channel);
    double beats() const { return static_cast<double>(beatsPerBar_) * bars_; }
    int beatsPerBar() const { return beatsPerBar_; }
    double bar(int index) const { return static_cast<double>(index) * beatsPerBar_; }  // 0-based
    double seconds() const { return beats() * 60.0 / bpm_; }

    // Format 1 file. `laps` > 1 writes the tune several times in a row,
    // for listening to the joins.
    std::vector<uint8_t> bytes(int laps = 1) const;
    // Checks that every note starts and ends before the tune's last bar
    // line; returns an empty string or a description of the first fault.
    std::string validate() const;

private:
    std::string title_;
    double bpm_;
    int beatsPerBar_;
    int bars_;
    Track conductor_;
    std::deque<Track> tracks_;  // deque: references stay valid as tracks are added
};

// Chords and progressions.
struct Chord {
    int root = 0;                // pitch class, C = 0
    std::vector<int> intervals;  // semitones above the root
};
Chord parseChord(const std::string& symbol);

struct ChordSpan {
    double beat;
    double length;
    Chord chord;
};
// "C | Am | F G | G7": bars separated by '|', chords within a bar share it
// evenly.
std::vector<ChordSpan> parseProgression(const std::string& text, double startBeat, int beatsPerBar);

// The chord's notes placed in [low, low + 12), ascending.
std::vector<int> voicing(const Chord& c, int low);
// The chord's root at or above `low`.
int rootAt(const Chord& c, int low);

int parsePitch(const std::string& text);  // "C4" = 60

}  // namespace fca
