// Where finished frames go: the window's RGB565 streaming texture. The
// display device (gfx/display.h) hands the back buffer to it on each present.
// Window thread only.
#pragma once

#include <cstdint>
#include <string>

namespace fc {

class VideoOutput {
 public:
  virtual ~VideoOutput() = default;
  // Uploads a width x height RGB565 picture (pitch in bytes) and shows it.
  // False with SDL's error text when the frame could not be shown.
  virtual bool Present(const uint16_t* pixels, int width, int height, int pitchBytes,
                       std::string& error) = 0;
};

}  // namespace fc
