// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A standard MIDI file read into one time-ordered list of events, ready for
// the music sequencer. Parsed on the game thread when a tune is loaded; the
// audio thread then only reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fc {

struct MidiEvent {
  static constexpr uint8_t kTempo = 0xFF;  // status of a tempo change

  uint32_t tick = 0;
  uint8_t status = 0;  // channel message status byte, or kTempo
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint32_t tempo = 0;  // microseconds per quarter note, for kTempo
};

struct MidiTune {
  // Ticks per quarter note (the header's division), or, for a time-code
  // file, ticks per second with `timecode` set.
  int division = 96;
  bool timecode = false;
  // Channel messages and tempo changes of all tracks, by tick; at one tick
  // the note-offs come first, so a note that ends where the next one of the
  // same key starts does not swallow it.
  std::vector<MidiEvent> events;
  // Where the tune repeats: the latest end-of-track of its tracks (at least
  // one beat, so that an empty tune does not spin).
  uint32_t lengthTicks = 0;
  // The name the tune was loaded as ("data\music\start.mid"); a build
  // without a synthesiser finds its recording by it.
  std::string source;
};

// Reads a format 0, 1 or 2 file (format 2 tracks are laid over each other,
// like format 1). False with a reason when the bytes are not a MIDI file
// or are cut short.
bool ParseMidiFile(const uint8_t* data, size_t size, MidiTune& out, std::string& error);

// The channels (bit n for channel n) on which the tune strikes a note
// before it selects a program there, in the order the events are played:
// those play the program every tune starts with. A channel the tune never
// plays, or plays only after a program change, needs no instrument at the
// start.
uint16_t ChannelsOnStartProgram(const MidiTune& tune);

}  // namespace fc
