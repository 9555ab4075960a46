// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The two present paths on SDL and the choice between them, made once when
// the window opens:
//
// - GPU: an SDL renderer with an RGB565 streaming texture, when the system
//   has a real GPU behind OpenGL.
// - Software: the frame converted on the CPU (platform/video_output_convert.h)
//   into an image of our own in shared memory on the X server
//   (platform/x11_canvas.h), or into SDL's window surface on other drivers. Without a GPU
//   (Xvfb, virtual machines) OpenGL is Mesa's CPU rasteriser, and uploading
//   and drawing a texture there costs more than the whole game.
//
// FLITCATCH_RENDERER=gpu or =software overrides the choice
// (platform/present_order.h gives the order of the tries); one log line
// names the path and why. Window thread only, except where an output says
// otherwise (PresentsFromAnyThread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/present_order.h"
#include "platform/video_output.h"

struct SDL_Window;

namespace fc {

// The value of FLITCATCH_RENDERER (null when unset). Anything but "gpu",
// "software" or empty means Auto, with a warning text for the log.
RendererRequest ParseRendererRequest(const char* value, std::string* warning);

// True for the GL renderer strings of Mesa's CPU rasterisers (llvmpipe,
// softpipe, swrast) and other software GL.
bool IsSoftwareRasteriser(const std::string& glRenderer);

// What the accelerated renderer tried first turned out to be.
struct RendererProbe {
  bool made = false;         // SDL gave one
  bool sdlSoftware = false;  // SDL's own software renderer
  std::string glRenderer;    // its OpenGL renderer string, "" without OpenGL
};

// True when a GPU draws for the renderer; otherwise `whyNot` (when given)
// says what draws instead, for the log.
bool DrawnByGpu(const RendererProbe& probe, std::string* whyNot);

class SdlVideoOutput : public VideoOutput {
 public:
  // Presents that showed something, rows that went up (whole ones or
  // parts) and the window pixels the software path converted for them,
  // since the start.
  struct Counters {
    uint32_t shown = 0;
    uint64_t rows = 0;
    uint64_t pixels = 0;
  };

  // The next present puts the whole frame up, changed or not (the 333 ms
  // repaint, an exposed or restored window).
  virtual void RepaintNext() = 0;
  // The renderer's device or the window's surface is gone or resized: make
  // them again; the next present uploads everything.
  virtual bool Reset(std::string& error) = 0;
  virtual bool IsGpu() const = 0;
  // True while the next present would put up more than the changed rows:
  // a repaint or the note's coming or going is owed.
  virtual bool RepaintOwed() const = 0;
  virtual Counters counters() const { return counters_; }
  // True when Present and every other call may come from any thread (one
  // at a time for Present): the software path on its own X11 image. Other
  // outputs are for the window thread alone.
  virtual bool PresentsFromAnyThread() const { return false; }

  // Sharp (whole multiples, nearest pixel) or smooth (linear) scaling; the
  // next present repaints.
  virtual void SetSmooth(bool smooth) = 0;
  // The size in pixels of what is drawn into (the window surface, or the
  // renderer's output: larger than the window on HiDPI screens); false
  // when unknown.
  virtual bool DrawableSize(int& width, int& height) = 0;

  // A note pixel of this value (the game's key colour) shows the frame.
  static constexpr uint16_t kNoteHole = 0xF81F;
  // A small RGB565 picture laid over the frame at (x, y) in frame
  // coordinates, scaled with it; never written into the frame itself.
  // Shown from the next present on, until ClearNote.
  virtual void ShowNote(const uint16_t* pixels, int width, int height, int x, int y);
  virtual void ClearNote();
  // A see-through picture over the whole frame (the touch controls, the
  // letter picker), under the note: an RGB565 colour and an opacity (0 to
  // 255) for every frame pixel, blended over the frame from the next
  // present on, until ClearOverlay; never written into the frame itself.
  virtual void ShowOverlay(const uint16_t* pixels, const uint8_t* opacity, int width, int height);
  virtual void ClearOverlay();

 protected:
  // What ShowNote, ClearNote, ShowOverlay and ClearOverlay do, for outputs
  // that wrap them in a lock.
  void SetNote(const uint16_t* pixels, int width, int height, int x, int y);
  void SetOverlay(const uint16_t* pixels, const uint8_t* opacity, int width, int height);
  // The frame's row y with the overlay and the note over it where they
  // cover it.
  const uint16_t* ComposedRow(const FrameView& frame, int y);
  bool NoteCovers(int y) const {
    return (note_.shown && y >= note_.y && y < note_.y + note_.height) ||
           (y >= 0 && y < int(overlay_.spans.size()) && overlay_.spans[size_t(y)].first < overlay_.spans[size_t(y)].second);
  }
  bool NoteOwed() const { return note_.owed.top < note_.owed.bottom; }
  // The frame rows the note's or the overlay's coming or going leaves to
  // repaint (top == bottom when none); taken once.
  RowBand TakeNoteBand();

  Counters counters_;

 private:
  struct Note {
    bool shown = false;
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint16_t> pixels;
    std::vector<uint16_t> row;  // one composed frame row
    RowBand owed;  // also the overlay's
  } note_;
  struct Overlay {
    int width = 0;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> opacity;
    // Of each row, the columns from the first to past the last pixel that
    // shows (first == second for none); empty while nothing is shown.
    std::vector<std::pair<int, int>> spans;
  } overlay_;
  void Owe(const RowBand& band);
};

// Tries the paths for the window (created hidden, without SDL_WINDOW_OPENGL)
// in their order and makes the first one's output; null with the reason
// when none works.
std::unique_ptr<SdlVideoOutput> CreateVideoOutput(SDL_Window* window, std::string& error);

// The software path on its own, for tests and benchmarks on the dummy driver.
std::unique_ptr<SdlVideoOutput> CreateSurfaceOutput(SDL_Window* window, std::string& error);

}  // namespace fc
