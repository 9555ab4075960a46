// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Recording and replaying a game. A game is a pure function of its seed and
// of what the game thread takes in at each frame wait: the event word, the
// held arrows, the pointer position and the game clock. The tape writes those
// as the game goes (--record) or feeds them back in place of the live input
// (--replay in the window at real speed, --timedemo on the virtual clock).
// The file format is docs/RECORDING.md.
//
// While a tape runs, the game clock, the key poll and the pointer the game
// reads are latched once per frame, so that nothing the window thread does
// mid-frame reaches the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/events.h"

namespace fc {

constexpr uint32_t kRecordingVersion = 1;
constexpr const char* kRecordingMagic = "FLITCATCH-RECORDING";

// What the game takes in at one frame wait.
struct FrameInput {
  uint32_t clockMs = 0;
  uint32_t keys = 0;  // kKeyLeft | kKeyRight | kKeyUp | kKeyDown
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  DobEvent word = 0;
};

// One saved value as the game found it when the recording began: the file
// name in the value store and its bytes.
struct SavedValue {
  std::string file;
  std::string bytes;
};

struct Recording {
  uint32_t seed = 0;
  // The saved values (the player list) the game started with.
  std::vector<SavedValue> values;
  // One entry per frame, 1-based frame n at index n - 1.
  std::vector<FrameInput> frames;
  // False when the file ends without its end line (cut short).
  bool complete = false;
};

// Parses a whole recording. On a fault returns false with a one-line
// `error` ("line 7: frame 120 after frame 300"). A file cut short (no end
// line, or a last line without its newline) parses to the frames before the
// cut, with complete = false.
bool ParseRecording(const std::string& text, Recording& out, std::string& error);

// True for a word some key, button, click or the window's close can make.
bool KnownEventWord(DobEvent word);

enum class TapeMode { Off, Record, Replay, Timedemo };
TapeMode CurrentTapeMode();

// Opens `path` and writes the header with `seed` and the saved values;
// false with `error` when the file cannot be made.
bool StartRecording(const std::string& path, uint32_t seed, const std::vector<SavedValue>& values,
                    std::string& error);

// A name the value store could have made: letters, digits, '_', '-', '%'
// and '.', not starting with '.', at most 200 characters.
bool SavedValueFileName(const std::string& file);
constexpr size_t kMaxSavedValueBytes = 65536;
// Feeds `recording` to the frame wait. Replay hands the controls back to the
// live input when the tape ends; timedemo ends the game there.
void StartReplay(Recording recording, bool timedemo);

// Figures of a replay, handed to the end handler when the last frame of the
// tape has been taken.
struct TapeFigures {
  uint32_t frames = 0;
  double wallSeconds = 0;
  double medianFrameMs = 0;
  double p99FrameMs = 0;
};
// Runs on the game thread once the tape's last frame has been taken (the
// back buffer then holds that frame's picture).
void SetTapeEndHandler(std::function<void(const TapeFigures&)> handler);

// Writes the end line and closes a recording; ends a replay. Safe to call
// when no tape runs.
void StopTape();

// --- the frame wait's side (core/events.cpp) ---

// Called once the frame's word is taken; replaces `in` with the tape's frame
// on replay (a live quit word still wins), writes it on record. Returns the
// input the game sees this frame.
FrameInput TapeFrame(const FrameInput& live);
// Marks the start and the end of the game thread's work of a frame.
void TapeWorkBegins();
void TapeWorkEnds();

// Seconds of the time of day the generator is seeded from: the recorded
// seed plus the game clock while a tape runs, the wall clock otherwise.
uint32_t GameWallSeconds();

}  // namespace fc
