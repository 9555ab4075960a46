// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Where finished frames go: the window, through one of two present paths
// (platform/video_output_sdl.h): a GPU renderer's RGB565 texture, or the
// window's own surface with the frame converted on the CPU. The display
// device (gfx/display.h) hands the desktop copy of the back buffer to it on
// each present, together with the bands of rows that changed since the frame
// it handed over before. Window thread only.
//
// The frame is given in its own coordinates; where it lands in the window is
// the output's business (scaled to fit, with black bars; a changed band
// becomes the band of window rows it shows in).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fc {

// A width x height RGB565 picture, pitch in bytes.
struct FrameView {
  const uint16_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitchBytes = 0;
};

// Rows [top, bottom) of a frame, and of them the columns [left, right)
// (right past the frame's width: to the end of the row).
struct RowBand {
  static constexpr int kRowEnd = 1 << 30;
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = kRowEnd;
  bool operator==(const RowBand&) const = default;
};

class VideoOutput {
 public:
  virtual ~VideoOutput() = default;
  // Shows the frame. `changed` lists the bands that differ from the frame
  // presented before, top to bottom and apart; only those rows are uploaded,
  // and of them only the band's columns where the output can.
  // The whole frame goes up instead when the output owes a repaint (the first
  // frame, the 333 ms repaint, an exposed window, a new surface or texture).
  // With no band and no repaint owed it does nothing at all.
  // False with the platform's reason when the frame could not be shown.
  virtual bool Present(const FrameView& frame, const RowBand* changed, size_t bandCount,
                       std::string& error) = 0;
};

}  // namespace fc
