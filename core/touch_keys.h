// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Fingers as keys: where the on-screen controls and the letter picker lie in
// the 640 x 480 frame, how large a target must be at the window's scale, and
// which finger holds which key, so that several fingers play at once as keys
// held together on the keyboard do. The window thread feeds the key changes
// into the same key handling as the keyboard and the pad, so touch needs
// nothing of its own in the game or on the tape. Pure logic; window thread
// only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fc {

struct TouchRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  bool operator==(const TouchRect&) const = default;
};

// What a finger on a target does: the virtual key it holds, and whether a
// finger sliding onto the target from elsewhere takes it up (the arrows do,
// so a thumb that lands beside Right and slides on walks; the net, pause,
// back and the letters answer only a finger that comes down on them).
struct TouchHit {
  int key = 0;  // 0: no target
  bool slidesOn = false;
  bool operator==(const TouchHit&) const = default;
};

// One drawn target.
struct TouchButton {
  enum class Face { Left, Right, Jump, Squat, Net, Pause, Back, Letter, Delete, Ok };
  Face face;
  TouchRect rect;
  TouchHit hit;
  std::string label;  // the letter of a letter key ("" for the space)
};

struct TouchLayout {
  std::vector<TouchButton> buttons;
  // The target under a frame point; no key off every target.
  TouchHit HitAt(int x, int y) const;
};

// How the window shows the frame, for the size of a target.
struct TouchScale {
  double drawablePerFrame = 1;  // drawable pixels per frame pixel
  double drawablePerPoint = 1;  // drawable pixels per window point (2 on HiDPI)
  double drawableDpi = 0;       // drawable pixels per inch, 0 when unknown
};

// The side of a square target in frame pixels: at least 9 mm and 48 window
// points on the screen, never under kTouchTargetMin frame pixels (a child's
// finger on a doubled window), and never over kTouchTargetMax (a window so
// small that 9 mm would hide the meadow).
inline constexpr int kTouchTargetMin = 40;
inline constexpr int kTouchTargetMax = 96;
int TouchTargetSize(const TouchScale& scale);

// The play controls for targets of `size` frame pixels: left, squat and
// right along the bottom left corner, jump and the net in the bottom right
// one, both just above the collection bar and over the grass at the world's
// edge of the view, back and pause side by side in the sky at the top
// centre, between the clock and the score.
TouchLayout PlayControls(int size);

// The letter picker of name entry: the letters a name is stored with (A to
// Z and the space), delete (Backspace) and OK (Enter), in three rows of ten
// keys of `size` frame pixels (at least 56, at most kLetterKeyMax, the most
// ten keys a row take), across the frame's lower part, or its upper part
// when `atTop` (the row being typed lies low in the table).
inline constexpr int kPickerColumns = 10;
inline constexpr int kLetterKeyMax = 59;
TouchLayout LetterPicker(int size, bool atTop);
// The picker in the lower part, unless it would cover the frame rows from
// `typedTop` to `typedBottom` (past the last) where the name shows; then in
// the upper part. Negative rows are unknown: the lower part.
TouchLayout LetterPickerClearOf(int size, int typedTop, int typedBottom);

struct TouchKeyChange {
  int key;
  bool down;
  bool operator==(const TouchKeyChange&) const = default;
};

// The fingers on the controls, by id. A key is pressed when the first
// finger takes it and released when the last one lets it go, so lifting one
// finger lets go of its own key only, and a second finger on the same key
// changes nothing.
class TouchFingers {
 public:
  // A finger came down on `hit` (a finger off every target is kept too: it
  // may slide onto an arrow).
  std::vector<TouchKeyChange> Down(int64_t finger, TouchHit hit);
  // The finger moved and is now over `hit`.
  std::vector<TouchKeyChange> Move(int64_t finger, TouchHit hit);
  std::vector<TouchKeyChange> Up(int64_t finger);
  // Every finger lets go (the controls went away under them).
  std::vector<TouchKeyChange> ReleaseAll();
  bool Knows(int64_t finger) const { return fingers_.count(finger) != 0; }

 private:
  void Take(int key, std::vector<TouchKeyChange>& out);
  void Leave(int key, std::vector<TouchKeyChange>& out);

  std::map<int64_t, int> fingers_;  // finger id -> the key it holds, 0 for none
  std::map<int, int> holders_;      // key -> fingers holding it
};

}  // namespace fc
