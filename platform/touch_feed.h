// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Touches read from a file, so that the touch layer can be played in a real
// window where no touch screen exists (Xvfb has none): FLITCATCH_TOUCH_FEED
// names a FIFO (or a file) whose lines "down FINGER X Y", "move FINGER X Y"
// and "up FINGER X Y", X and Y in frame pixels, become SDL finger events in
// the window loop, taken as a touch screen's are. Other lines are passed
// over. Window thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace fc {

class TouchFeed {
 public:
  // Null when FLITCATCH_TOUCH_FEED is unset; null with a warning when its
  // file cannot be opened.
  static std::unique_ptr<TouchFeed> FromEnvironment();
  ~TouchFeed();
  TouchFeed(const TouchFeed&) = delete;
  TouchFeed& operator=(const TouchFeed&) = delete;

  // A frame point as SDL's finger position (0 to 1 across the window).
  using ToWindow = std::function<std::pair<float, float>(int x, int y)>;
  // Pushes an SDL event for each whole line that has come in, never
  // waiting for more.
  void Pump(const ToWindow& toWindow);

  // One line as the finger event's fields; false for a line that is none.
  struct Touch {
    uint32_t type = 0;  // SDL_FINGERDOWN, SDL_FINGERMOTION or SDL_FINGERUP
    int64_t finger = 0;
    int x = 0, y = 0;
  };
  static bool Parse(const std::string& line, Touch& touch);

 private:
  explicit TouchFeed(int fd) : fd_(fd) {}
  int fd_;
  std::string partial_;
};

}  // namespace fc
