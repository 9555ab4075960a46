#include "gfx/framebuffer.h"

#include "gfx/image_obj.h"
#include "gfx/scene_view.h"

namespace fc {

Framebuffer::Framebuffer(uint32_t width_, uint32_t height_) { CreateOwnImage(width_, height_); }

Framebuffer::Framebuffer(ImageHandle backgroundImage) {
  const int w = DOB_ImageGetWidth(backgroundImage), h = DOB_ImageGetHeight(backgroundImage);
  if (w > 0 && h > 0) CreateOwnImage(uint32_t(w), uint32_t(h));
  SetBackground(backgroundImage);
}

void Framebuffer::CreateOwnImage(uint32_t width_, uint32_t height_) {
  image = DOB_ImageCreate(int(width_), int(height_));
  if (image <= 0) return;
  pixels = DOB_ImageLock(image);
  viewOrigin = pixels;
  width = width_;
  height = height_;
  pitch = width_ * 2;
}

bool Framebuffer::SetBackground(ImageHandle backgroundImage) {
  background = backgroundImage;
  backgroundWidth = uint32_t(DOB_ImageGetWidth(backgroundImage));
  backgroundHeight = uint32_t(DOB_ImageGetHeight(backgroundImage));
  if (backgroundWidth > width || backgroundHeight > height) return false;
  backgroundPitch = backgroundWidth * 2;
  backgroundPixels = DOB_ImageLock(backgroundImage);
  DOB_CopyRaw(backgroundPixels, backgroundPitch, pixels, pitch, backgroundWidth, backgroundHeight);
  DOB_ImageUnlock(backgroundImage);
  viewOrigin = pixels;
  return true;
}

void Framebuffer::SetViewOrigin() {
  const SceneView& view = Scene();
  viewOrigin = PixelAddress(pixels, uint64_t(width) * view.CameraY + view.CameraX);
  backgroundViewOrigin = PixelAddress(backgroundPixels, uint64_t(backgroundWidth) * view.CameraY + view.CameraX);
}

}  // namespace fc
