// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/midi_file.h"

#include <algorithm>

namespace fc {

namespace {

// Only Vlq checks bounds itself; U8, Be and Skip move on blindly, so callers must ask Has for the
// bytes first.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool Has(size_t n) const { return static_cast<size_t>(end_ - p_) >= n; }
  size_t Left() const { return static_cast<size_t>(end_ - p_); }
  uint8_t U8() { return *p_++; }
  uint32_t Be(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | *p_++;
    return v;
  }
  // Seven bits per byte, high bit meaning that more follow: 0x81 0x48 gives (1 << 7) | 0x48 = 200.
  // A fourth byte that still has the high bit set is refused.
  bool Vlq(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      if (!Has(1)) return false;
      const uint8_t b = U8();
      out = (out << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  void Skip(size_t n) { p_ += n; }
  const uint8_t* Pos() const { return p_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// A note-on with velocity 0 counts as a note-off, so the sort in ParseMidiFile moves it forward
// too.
bool IsNoteOff(const MidiEvent& e) {
  const uint8_t kind = e.status & 0xF0;
  return kind == 0x80 || (kind == 0x90 && e.data2 == 0);
}

// The reader is a copy confined to one chunk, so the caller's position stays put and it must skip
// the chunk itself.
bool ParseTrack(Reader r, std::vector<MidiEvent>& events, uint32_t& endTick, std::string& error) {
  uint32_t tick = 0;
  uint8_t running = 0;
  while (r.Left() > 0) {
    uint32_t delta;
    if (!r.Vlq(delta)) {
      error = "bad delta time";
      return false;
    }
    tick += delta;
    if (!r.Has(1)) {
      error = "track ends inside an event";
      return false;
    }
    uint8_t status = r.U8();
    if (status == 0xFF) {
      if (!r.Has(1)) {
        error = "cut meta event";
        return false;
      }
      const uint8_t type = r.U8();
      uint32_t len;
      if (!r.Vlq(len) || !r.Has(len)) {
        error = "cut meta event";
        return false;
      }
      if (type == 0x51 && len == 3) {
        MidiEvent e;
        e.tick = tick;
        e.status = MidiEvent::kTempo;
        // Three bytes, high first: 07 A1 20 is 500000 microseconds, or 120 quarter notes a minute.
        e.tempo = (uint32_t{r.Pos()[0]} << 16) | (uint32_t{r.Pos()[1]} << 8) | r.Pos()[2];
        if (e.tempo == 0) e.tempo = 500000;
        events.push_back(e);
      }
      r.Skip(len);
      // The delta before the end mark is already in tick, so silence at the end of a track counts
      // towards the length.
      if (type == 0x2F) {
        endTick = tick;
        return true;
      }
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      // System exclusive: a GM reset or the like; the synthesiser is reset
      // by the sequencer itself, so these are skipped.
      uint32_t len;
      if (!r.Vlq(len) || !r.Has(len)) {
        error = "cut system exclusive event";
        return false;
      }
      r.Skip(len);
      running = 0;
      continue;
    }
    MidiEvent e;
    e.tick = tick;
    if (status & 0x80) {
      if (status >= 0xF0) {
        error = "unexpected system message";
        return false;
      }
      running = status;
      if (!r.Has(1)) {
        error = "cut channel event";
        return false;
      }
      e.data1 = r.U8() & 0x7F;
    } else {
      if (!running) {
        error = "data byte without a status";
        return false;
      }
      // Running status: the byte just read is already the first data byte, and the last channel
      // status applies again.
      e.data1 = status & 0x7F;
      status = running;
    }
    e.status = status;
    const uint8_t kind = status & 0xF0;
    // Program change and channel pressure carry a single data byte; reading a second would eat the
    // next delta time.
    if (kind != 0xC0 && kind != 0xD0) {
      if (!r.Has(1)) {
        error = "cut channel event";
        return false;
      }
      e.data2 = r.U8() & 0x7F;
    }
    events.push_back(e);
  }
  // No end-of-track: the last event ends it.
  endTick = tick;
  return true;
}

}  // namespace

bool ParseMidiFile(const uint8_t* data, size_t size, MidiTune& out, std::string& error) {
  out = MidiTune{};
  if (!data) {
    error = "no data";
    return false;
  }
  Reader r(data, size);
  // 14 bytes cover the tag, the length and the three 16-bit fields read below.
  if (!r.Has(14) || r.Be(4) != 0x4D546864 /* MThd */) {
    error = "not a standard MIDI file";
    return false;
  }
  const uint32_t headerLength = r.Be(4);
  if (headerLength < 6 || !r.Has(headerLength)) {
    error = "short MIDI header";
    return false;
  }
  const uint32_t format = r.Be(2);
  const uint32_t trackCount = r.Be(2);
  const uint32_t division = r.Be(2);
  r.Skip(headerLength - 6);
  if (format > 2) {
    error = "unknown MIDI file format";
    return false;
  }
  if (division & 0x8000) {
    // The high byte is the negated frame rate: 0xE728 gives 25 frames of 40 ticks, 1000 ticks a
    // second. Rate 29 is counted as 30.
    const int fps = -static_cast<int8_t>(division >> 8);
    const int perFrame = static_cast<int>(division & 0xFF);
    out.timecode = true;
    out.division = (fps == 29 ? 30 : fps) * perFrame;
  } else {
    out.division = static_cast<int>(division);
  }
  if (out.division <= 0) {
    error = "MIDI division is zero";
    return false;
  }

  uint32_t length = 0;
  for (uint32_t t = 0; t < trackCount; ++t) {
    // Chunks other than MTrk are skipped, as the file format allows.
    uint32_t id = 0, chunkLength = 0;
    for (;;) {
      if (!r.Has(8)) {
        error = "missing MIDI track";
        return false;
      }
      id = r.Be(4);
      chunkLength = r.Be(4);
      if (!r.Has(chunkLength)) {
        error = "MIDI track cut short";
        return false;
      }
      if (id == 0x4D54726B /* MTrk */) break;
      r.Skip(chunkLength);
    }
    uint32_t endTick = 0;
    if (!ParseTrack(Reader(r.Pos(), chunkLength), out.events, endTick, error)) return false;
    length = std::max(length, endTick);
    r.Skip(chunkLength);
  }

  // Stability keeps file order among other events of one tick, so a program change stays ahead of
  // the note it precedes.
  std::stable_sort(out.events.begin(), out.events.end(), [](const MidiEvent& a, const MidiEvent& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    return IsNoteOff(a) && !IsNoteOff(b);
  });
  if (!out.events.empty()) length = std::max(length, out.events.back().tick);
  out.lengthTicks = std::max<uint32_t>(length, static_cast<uint32_t>(out.division));
  return true;
}

uint16_t ChannelsOnStartProgram(const MidiTune& tune) {
  uint16_t onStart = 0, decided = 0;
  for (const MidiEvent& e : tune.events) {
    if (e.status == MidiEvent::kTempo) continue;
    const uint16_t bit = static_cast<uint16_t>(1u << (e.status & 0x0F));
    const int kind = e.status & 0xF0;
    if (kind == 0x90 && e.data2 != 0 && !(decided & bit)) {
      onStart |= bit;
      decided |= bit;
    } else if (kind == 0xC0) {
      decided |= bit;
    }
    if (decided == 0xFFFF) break;
  }
  return onStart;
}

}  // namespace fc
