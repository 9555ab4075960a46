// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The software present path's own way to the X server: an XRGB8888 image
// in shared memory (MIT-SHM) on an X connection of its own, put into the
// game's window without waiting for the server each frame. SDL's window
// surface waits for a round trip after every update (XSync), and it can only
// be used from the window thread; this image can be written and put from
// whichever thread presents, as long as one thread at a time does (the
// owner's lock), because nothing else uses the connection.
//
// The server reads the shared image after the put returns; the next write
// first takes the put's completion event, which by then has long arrived.
// Where shared memory cannot be had (a remote display) the image lives in
// the process and goes up with plain XPutImage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace fc {

struct CanvasRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class X11Canvas {
 public:
  // For an SDL window on the X11 driver whose visual keeps 8-bit red, green
  // and blue in 32-bit XRGB pixels; null with the reason otherwise. Window thread,
  // before any other thread presents: it briefly swaps the process's X
  // error handler to learn whether the server can attach the memory.
  static std::unique_ptr<X11Canvas> Open(SDL_Window* window, std::string& why);
  ~X11Canvas();
  X11Canvas(const X11Canvas&) = delete;
  X11Canvas& operator=(const X11Canvas&) = delete;

  // Makes the image width x height (the window's size in pixels), zeroed.
  // Window thread (the error handler, as for Open); false with a reason,
  // the canvas then has no image.
  bool Resize(int width, int height, std::string& error);

  // The pixels, ready to be written: waits for the server to have read
  // the last put first. Null when there is no image.
  uint32_t* Pixels();
  size_t PitchBytes() const { return pitchBytes_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Shared() const { return shared_; }

  // Puts the rectangles of the image at the same place in the window and
  // sends them off without waiting; false when there is no image.
  bool Put(const CanvasRect* rects, size_t count);

 private:
  struct Impl;
  explicit X11Canvas(std::unique_ptr<Impl> impl);
  void DropImage();

  std::unique_ptr<Impl> impl_;
  uint32_t* pixels_ = nullptr;
  size_t pitchBytes_ = 0;
  int width_ = 0, height_ = 0;
  bool shared_ = false;
  bool putPending_ = false;  // a shared put whose completion is not taken
};

}  // namespace fc
