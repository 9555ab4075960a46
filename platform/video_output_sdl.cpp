// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/video_output_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/engine.h"
#include "core/frame_fit.h"
#include "core/ranked_mutex.h"
#include "platform/frame_scaler.h"
#include "platform/present_order.h"
#include "platform/video_output_convert.h"
#include "platform/window_surface_put.h"
#include "platform/x11_canvas.h"

namespace fc {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Whether the X server behind the window can give OpenGL a GPU. Asked
// through the libX11 that SDL has already loaded, so that nothing new is
// linked or loaded for it.
int X11DirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  // The result is 1 when one of the extensions is there, 0 when the server was asked and has none,
  // and -1 when it could not be asked.
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the structure, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  // RTLD_NOLOAD gives a handle only to a library that is already in the process. It still counts
  // as a reference, which the dlclose below gives back.
  void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) return -1;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(dlsym(lib, "XQueryExtension"));
  int result = -1;
  if (query) {
    result = 0;
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
      int opcode = 0, event = 0, errorBase = 0;
      if (query(info.info.x11.display, name, &opcode, &event, &errorBase)) {
        result = 1;
        break;
      }
    }
  }
  dlclose(lib);
  return result;
#else
  (void)window;
  return -1;
#endif
}

// Reads whichever OpenGL context is current, so it has to follow the creation of the renderer it
// is to describe. Empty when there is no context, as with a renderer that does not use OpenGL.
std::string GlRendererString() {
  if (!SDL_GL_GetCurrentContext()) return "";
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : "";
}

// An accelerated renderer with vsync, then (when allowed) SDL's software
// renderer; each failure is one log line.
SDL_Renderer* CreateRenderer(SDL_Window* window, bool allowSoftware, std::string& why) {
  const uint32_t tries[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_SOFTWARE};
  for (uint32_t flags : tries) {
    if (flags == SDL_RENDERER_SOFTWARE && !allowSoftware) break;
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
    // Overwritten by each attempt, so after two failures the caller gets the software renderer's
    // reason; the log has both.
    why = SDL_GetError();
    LogLine("present: renderer with flags 0x%x unavailable: %s", flags, why.c_str());
  }
  return nullptr;
}

// ---- GPU path ---------------------------------------------------------------

class GpuOutput final : public SdlVideoOutput {
 public:
  // Takes over the renderer, which Destroy frees; the window stays the caller's and must outlive
  // this object.
  GpuOutput(SDL_Window* window, SDL_Renderer* renderer, bool allowSoftware)
      : window_(window), renderer_(renderer), allowSoftware_(allowSoftware) {}
  ~GpuOutput() override { Destroy(); }

  bool Present(const FrameView& frame, const RowBand* changed, size_t bandCount,
               std::string& error) override {
    if (!renderer_) {
      error = "no renderer";
      return false;
    }
    // The texture has exactly the frame's size, so that bands can be uploaded at their own
    // coordinates. After a failed creation texture_ is null and the next Present tries again.
    if (!texture_ || textureWidth_ != frame.width || textureHeight_ != frame.height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                   frame.height);
      if (!texture_) {
        error = std::string("The frame texture could not be created: ") + SDL_GetError();
        return false;
      }
      textureWidth_ = frame.width;
      textureHeight_ = frame.height;
      textureFilled_ = false;
    }
    // Taking the band clears it, so this comes after the exits above, which leave it owed.
    const RowBand noteBand = TakeNoteBand();
    bool drawOwed = owed_ || noteBand.top < noteBand.bottom;
    // A new texture has no defined content, so the whole frame goes up, the note's rows with it;
    // noteBand then needs no upload of its own.
    if (!textureFilled_) {
      if (!Upload(frame, RowBand{0, frame.height}, error)) return false;
      textureFilled_ = true;
      drawOwed = true;
    } else {
      for (size_t i = 0; i < bandCount; ++i)
        if (!Upload(frame, changed[i], error)) return false;
      // With no note change the band is 0 to 0 and Upload's loop does not run.
      if (!Upload(frame, noteBand, error)) return false;
    }
    if (bandCount == 0 && !drawOwed) return true;
    // A renderer's back buffer is undefined after each present: the whole
    // texture is drawn every time, only the upload is partial. The clear
    // paints the bars.
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const FrameRect fit = FitFrame(outputWidth, outputHeight, smooth_);
    // The scale mode belongs to the texture and a new one starts with SDL's default, so it is set
    // for each draw.
    SDL_SetTextureScaleMode(texture_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_Rect placement{fit.x, fit.y, fit.width, fit.height};
    if (SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255) != 0 || SDL_RenderClear(renderer_) != 0 ||
        SDL_RenderCopy(renderer_, texture_, nullptr, &placement) != 0) {
      error = SDL_GetError();
      return false;
    }
    SDL_RenderPresent(renderer_);
    // Cleared only after the draw went through, so a repaint that was owed stays owed when it
    // fails.
    owed_ = false;
    ++counters_.shown;
    return true;
  }

  // The texture holds the unscaled frame, so a change of filter needs a new draw but no upload.
  void SetSmooth(bool smooth) override {
    smooth_ = smooth;
    owed_ = true;
  }

  bool DrawableSize(int& width, int& height) override {
    return renderer_ && SDL_GetRendererOutputSize(renderer_, &width, &height) == 0;
  }

  void RepaintNext() override { owed_ = true; }

  // The old renderer has to go first, since SDL allows one per window. Destroy also marks the
  // texture as unfilled, so the next Present makes a new one and uploads everything. On failure
  // renderer_ stays null and Present reports that.
  bool Reset(std::string& error) override {
    Destroy();
    std::string why;
    renderer_ = CreateRenderer(window_, allowSoftware_, why);
    if (!renderer_) {
      error = "No renderer is available: " + why;
      return false;
    }
    owed_ = true;
    return true;
  }

  bool IsGpu() const override { return true; }
  // True when a Present without any band would still draw.
  bool RepaintOwed() const override { return owed_ || !textureFilled_ || NoteOwed(); }

 private:
  // A band of the frame into the texture, the rows under the note composed
  // with it.
  bool Upload(const FrameView& frame, const RowBand& band, std::string& error) {
    // The band is cut to the frame. On a frame 640 wide, left 5 with right at kRowEnd becomes
    // columns 5 to 640.
    const int top = std::max(0, band.top);
    const int bottom = std::min(frame.height, band.bottom);
    const int left = std::clamp(band.left, 0, frame.width);
    const int right = std::clamp(band.right, left, frame.width);
    if (left >= right) return true;
    const auto* base = reinterpret_cast<const uint8_t*>(frame.pixels);
    int y = top;
    // Rows clear of the note go up in one rectangle straight from the frame; rows under it go one
    // at a time, because ComposedRow holds a single mixed row. For rows 100 to 200 with a note on
    // 150 to 160 that makes one upload of 50 rows, ten of one row and one of 40.
    while (y < bottom) {
      int end = y;
      if (NoteCovers(y)) {
        SDL_Rect rect{left, y, right - left, 1};
        if (SDL_UpdateTexture(texture_, &rect, ComposedRow(frame, y) + left, frame.pitchBytes) != 0) {
          error = SDL_GetError();
          return false;
        }
        end = y + 1;
      } else {
        while (end < bottom && !NoteCovers(end)) ++end;
        SDL_Rect rect{left, y, right - left, end - y};
        if (SDL_UpdateTexture(texture_, &rect, base + size_t(y) * size_t(frame.pitchBytes) + size_t(left) * 2,
                              frame.pitchBytes) != 0) {
          error = SDL_GetError();
          return false;
        }
      }
      // Counts rows of the frame, not of the window.
      counters_.rows += uint64_t(end - y);
      y = end;
    }
    return true;
  }

  // Texture before renderer: SDL frees a renderer's textures with it, so the other order would
  // destroy the texture twice. The null pointers make a second call harmless.
  void Destroy() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    textureFilled_ = false;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  bool textureFilled_ = false;
  bool owed_ = true;
  bool smooth_ = false;
  // Kept for Reset, so that a rebuilt renderer follows the same rule as the first.
  bool allowSoftware_;
};

// ---- software path ------------------------------------------------------------

enum class SurfaceConversion { Xrgb8888, Xbgr8888, RowCopy, Sdl };

SurfaceConversion ConversionFor(uint32_t format) {
  switch (format) {
    case SDL_PIXELFORMAT_RGB888:  // XRGB8888, what X11 gives a 24-bit visual
    case SDL_PIXELFORMAT_ARGB8888: return SurfaceConversion::Xrgb8888;
    // The browser's canvas surface: SDL hands its bytes to the canvas as
    // they are (R, G, B).
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888: return SurfaceConversion::Xbgr8888;
    case SDL_PIXELFORMAT_RGB565: return SurfaceConversion::RowCopy;
    default: return SurfaceConversion::Sdl;
  }
}

// Where the software path converts into and how that reaches the window:
// SDL's window surface (window thread only), or an X11 canvas of our own,
// which any thread may present through.
struct SurfaceTarget {
  void* pixels = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
  uint32_t format = SDL_PIXELFORMAT_UNKNOWN;
  int bytesPerPixel = 4;
};

class SurfaceOutput final : public SdlVideoOutput {
 public:
  SurfaceOutput(SDL_Window* window, std::unique_ptr<X11Canvas> canvas)
      : window_(window), canvas_(std::move(canvas)) {}

  bool Present(const FrameView& frame, const RowBand* changed, size_t bandCount,
               std::string& error) override {
    std::lock_guard<RankedMutex> lock(mutex_);
    const RowBand noteBand = TakeNoteBand();
    const bool noteChanged = noteBand.top < noteBand.bottom;
    if (!fresh_ && !owed_ && bandCount == 0 && !noteChanged) return true;
    SurfaceTarget target;
    SDL_Surface* surface = nullptr;
    if (canvas_) {
      target.pixels = canvas_->Pixels();
      if (!target.pixels) {
        error = "The window's image is not available";
        return false;
      }
      target.pitch = int(canvas_->PitchBytes());
      target.width = canvas_->Width();
      target.height = canvas_->Height();
      target.format = SDL_PIXELFORMAT_RGB888;
    } else {
      surface = SDL_GetWindowSurface(window_);
      if (!surface) {
        error = std::string("The window surface is not available: ") + SDL_GetError();
        return false;
      }
      if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
        surface_ = surface;
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
        fresh_ = true;
      }
      target.pixels = surface->pixels;
      target.pitch = surface->pitch;
      target.width = surface->w;
      target.height = surface->h;
      target.format = surface->format->format;
      target.bytesPerPixel = surface->format->BytesPerPixel;
    }
    const SurfaceConversion conversion = ConversionFor(target.format);
    // Only the 32-bit surfaces X11 gives are scaled; any other keeps the
    // frame at its own size in the top left corner.
    const FrameRect fit = conversion == SurfaceConversion::Xrgb8888
                              ? FitFrame(target.width, target.height, smooth_)
                              : FrameRect{0, 0, std::min(frame.width, target.width), std::min(frame.height, target.height)};
    if (fresh_ || !(fit == scaler_.rect()) || placedWidth_ != frame.width || placedHeight_ != frame.height) {
      scaler_.Place(frame.width, frame.height, fit, smooth_);
      placedWidth_ = frame.width;
      placedHeight_ = frame.height;
      fresh_ = true;
    }
    if (surface && SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
      error = SDL_GetError();
      return false;
    }
    bool converted = true;
    rects_.clear();
    const uint64_t rowsBefore = counters_.rows;
    if (fresh_) {
      // A new surface holds anything: the bars are painted black once.
      if (surface) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      } else {
        for (int y = 0; y < target.height; ++y)
          std::memset(static_cast<uint8_t*>(target.pixels) + size_t(y) * size_t(target.pitch), 0,
                      size_t(target.width) * 4);
      }
      converted = Convert(frame, target, conversion, RowBand{0, frame.height});
    } else {
      // A repaint owed (the timer, an exposed window) converts nothing more:
      // the surface still holds every row converted before, only the
      // screen's copy may be gone.
      for (size_t i = 0; i <= bandCount && converted; ++i) {
        converted = Convert(frame, target, conversion, i < bandCount ? changed[i] : noteBand);
      }
    }
    if (surface && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!converted) {
      error = std::string("The frame could not be converted: ") + SDL_GetError();
      return false;
    }
    const SDL_Rect whole{0, 0, target.width, target.height};
    const SDL_Rect all{fit.x, fit.y, fit.width, fit.height};
    if (fresh_) {
      rects_.assign(1, whole);
    } else if (owed_) {
      rects_.assign(1, all);
      counters_.rows = rowsBefore + uint64_t(frame.height);
    }
    if (!Put(error)) return false;
    fresh_ = owed_ = false;
    ++counters_.shown;
    return true;
  }

  void RepaintNext() override {
    std::lock_guard<RankedMutex> lock(mutex_);
    owed_ = true;
  }

  bool Reset(std::string& error) override {
    std::lock_guard<RankedMutex> lock(mutex_);
    surface_ = nullptr;
    fresh_ = true;
    if (!canvas_) return true;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return canvas_->Resize(width, height, error);
  }

  bool IsGpu() const override { return false; }
  bool PresentsFromAnyThread() const override { return canvas_ != nullptr; }
  bool RepaintOwed() const override {
    std::lock_guard<RankedMutex> lock(mutex_);
    return owed_ || fresh_ || NoteOwed();
  }
  Counters counters() const override {
    std::lock_guard<RankedMutex> lock(mutex_);
    return counters_;
  }

  void SetSmooth(bool smooth) override {
    std::lock_guard<RankedMutex> lock(mutex_);
    smooth_ = smooth;
    fresh_ = true;
  }

  bool DrawableSize(int& width, int& height) override {
    std::lock_guard<RankedMutex> lock(mutex_);
    if (canvas_) {
      width = canvas_->Width();
      height = canvas_->Height();
      return width > 0 && height > 0;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    width = surface->w;
    height = surface->h;
    return true;
  }

  void ShowNote(const uint16_t* pixels, int width, int height, int x, int y) override {
    std::lock_guard<RankedMutex> lock(mutex_);
    SdlVideoOutput::ShowNote(pixels, width, height, x, y);
  }
  void ClearNote() override {
    std::lock_guard<RankedMutex> lock(mutex_);
    SdlVideoOutput::ClearNote();
  }
  void ShowOverlay(const uint16_t* pixels, const uint8_t* opacity, int width, int height) override {
    std::lock_guard<RankedMutex> lock(mutex_);
    SdlVideoOutput::ShowOverlay(pixels, opacity, width, height);
  }
  void ClearOverlay() override {
    std::lock_guard<RankedMutex> lock(mutex_);
    SdlVideoOutput::ClearOverlay();
  }

  const char* TargetName() const { return canvas_ ? (canvas_->Shared() ? "own X11 shared-memory image" : "own X11 image") : "window surface"; }

 private:
  // The listed rectangles to the window.
  bool Put(std::string& error) {
    if (rects_.empty()) return true;
    int result = 0;
    if (canvas_) {
      canvasRects_.clear();
      for (const SDL_Rect& r : rects_) canvasRects_.push_back(CanvasRect{r.x, r.y, r.w, r.h});
      if (!canvas_->Put(canvasRects_.data(), canvasRects_.size())) {
        error = "The window's image is not available";
        return false;
      }
      return true;
    }
    result = PutWindowSurface(window_, rects_.data(), int(rects_.size()), fresh_);
    if (result != 0) {
      error = SDL_GetError();
      return false;
    }
    return true;
  }

  // A band of the frame into the surface; the surface rectangle it reaches
  // is listed for the update.
  bool Convert(const FrameView& frame, const SurfaceTarget& target, SurfaceConversion conversion,
               const RowBand& band) {
    const int top = std::max(0, band.top);
    int bottom = std::min(frame.height, band.bottom);
    if (top >= bottom) return true;
    counters_.rows += uint64_t(bottom - top);
    const FrameRect& fit = scaler_.rect();
    if (conversion == SurfaceConversion::Xrgb8888) {
      int destTop = 0, destBottom = 0, destLeft = 0, destRight = 0;
      scaler_.DestRows(top, bottom, destTop, destBottom);
      scaler_.DestColumns(band.left, band.right, destLeft, destRight);
      if (destTop >= destBottom || destLeft >= destRight) return true;
      counters_.pixels += uint64_t(destBottom - destTop) * uint64_t(destRight - destLeft);
      scaler_.Scale([&](int y) { return ComposedRow(frame, y); }, destTop, destBottom,
                    static_cast<uint32_t*>(target.pixels), size_t(target.pitch), band.left, band.right);
      rects_.push_back(SDL_Rect{destLeft, destTop, destRight - destLeft, destBottom - destTop});
      return true;
    }
    bottom = std::min(bottom, fit.height);
    const int left = std::clamp(band.left, 0, fit.width);
    const int right = std::clamp(band.right, left, fit.width);
    if (left >= right) return true;
    const int bytesPerPixel = target.bytesPerPixel;
    for (int y = top; y < bottom; ++y) {
      auto* to = static_cast<uint8_t*>(target.pixels) + size_t(y) * size_t(target.pitch) +
                 size_t(left) * size_t(bytesPerPixel);
      const uint16_t* from = ComposedRow(frame, y) + left;
      if (conversion == SurfaceConversion::RowCopy) {
        std::memcpy(to, from, size_t(right - left) * 2);
      } else if (conversion == SurfaceConversion::Xbgr8888) {
        Rgb565ToXbgr8888(from, reinterpret_cast<uint32_t*>(to), size_t(right - left));
      } else if (SDL_ConvertPixels(right - left, 1, SDL_PIXELFORMAT_RGB565, from, frame.pitchBytes,
                                   target.format, to, target.pitch) != 0) {
        return false;
      }
    }
    if (top < bottom) {
      counters_.pixels += uint64_t(bottom - top) * uint64_t(right - left);
      rects_.push_back(SDL_Rect{left, top, right - left, bottom - top});
    }
    return true;
  }

  SDL_Window* window_;
  std::unique_ptr<X11Canvas> canvas_;
  // Every call may come from another thread when there is a canvas.
  mutable RankedMutex mutex_{LockRank::VideoOutput, "output mutex"};
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  int placedWidth_ = 0, placedHeight_ = 0;
  bool fresh_ = true;  // the surface holds nothing of ours yet
  bool owed_ = true;
  bool smooth_ = false;
  FrameScaler scaler_;
  std::vector<SDL_Rect> rects_;
  std::vector<CanvasRect> canvasRects_;
};

std::string SurfaceDescription(SDL_Window* window, const SurfaceOutput& output) {
  if (output.PresentsFromAnyThread())
    return std::string(output.TargetName()) + " XRGB8888 by the " + ConvertKernelName(BestConvertKernel()) +
           " converter, put from the presenting thread";
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return "?";
  const char* format = SDL_GetPixelFormatName(surface->format->format);
  switch (ConversionFor(surface->format->format)) {
    case SurfaceConversion::Xrgb8888:
      return std::string("window surface ") + format + " by the " + ConvertKernelName(BestConvertKernel()) +
             " converter";
    case SurfaceConversion::Xbgr8888: return std::string("window surface ") + format + " by our own widening";
    case SurfaceConversion::RowCopy: return std::string("window surface ") + format + " by row copies";
    case SurfaceConversion::Sdl: return std::string("window surface ") + format + " by SDL's converter";
  }
  return format;
}

// Our own image on the X server for the window; null (with one log line
// why) when the display cannot take one.
std::unique_ptr<X11Canvas> OpenCanvas(SDL_Window* window) {
  std::string why;
  std::unique_ptr<X11Canvas> canvas = X11Canvas::Open(window, why);
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  if (canvas && !canvas->Resize(width, height, why)) canvas.reset();
  if (!canvas) LogLine("present: no image of our own on the X server (%s)", why.c_str());
  return canvas;
}

}  // namespace

void SdlVideoOutput::ShowNote(const uint16_t* pixels, int width, int height, int x, int y) {
  SetNote(pixels, width, height, x, y);
}

void SdlVideoOutput::SetNote(const uint16_t* pixels, int width, int height, int x, int y) {
  const RowBand before = note_.shown ? RowBand{note_.y, note_.y + note_.height} : RowBand{};
  note_.shown = pixels && width > 0 && height > 0;
  if (note_.shown) {
    note_.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
    note_.x = x;
    note_.y = y;
    note_.width = width;
    note_.height = height;
  }
  // The rows of the old note and of the new one go up again.
  Owe(before);
  Owe(note_.shown ? RowBand{y, y + height} : RowBand{});
}

void SdlVideoOutput::Owe(const RowBand& b) {
  if (b.top >= b.bottom) return;
  RowBand& owed = note_.owed;
  if (owed.top >= owed.bottom) owed = RowBand{b.top, b.bottom};
  else owed = RowBand{std::min(owed.top, b.top), std::max(owed.bottom, b.bottom)};
}

void SdlVideoOutput::ShowOverlay(const uint16_t* pixels, const uint8_t* opacity, int width, int height) {
  SetOverlay(pixels, opacity, width, height);
}

void SdlVideoOutput::ClearOverlay() {
  if (!overlay_.spans.empty()) SetOverlay(nullptr, nullptr, 0, 0);
}

void SdlVideoOutput::SetOverlay(const uint16_t* pixels, const uint8_t* opacity, int width, int height) {
  // Every row shown before or now goes up again.
  auto oweShown = [this] {
    int top = -1, bottom = -1;
    for (int y = 0; y < int(overlay_.spans.size()); ++y) {
      if (overlay_.spans[size_t(y)].first >= overlay_.spans[size_t(y)].second) continue;
      if (top < 0) top = y;
      bottom = y + 1;
    }
    if (top >= 0) Owe(RowBand{top, bottom});
  };
  oweShown();
  overlay_.spans.clear();
  if (!pixels || !opacity || width <= 0 || height <= 0) return;
  const size_t count = size_t(width) * size_t(height);
  overlay_.width = width;
  overlay_.pixels.assign(pixels, pixels + count);
  overlay_.opacity.assign(opacity, opacity + count);
  overlay_.spans.assign(size_t(height), {0, 0});
  bool any = false;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = opacity + size_t(y) * size_t(width);
    int first = 0, last = width;
    while (first < width && row[first] == 0) ++first;
    while (last > first && row[last - 1] == 0) --last;
    overlay_.spans[size_t(y)] = {first, last};
    any = any || first < last;
  }
  if (!any) overlay_.spans.clear();
  oweShown();
}

namespace {

// c over d at opacity a (0 to 255), per RGB565 channel.
uint16_t Blend565(uint16_t c, uint16_t d, uint8_t a) {
  const uint32_t a5 = (uint32_t(a) + 4) >> 3;  // 0 to 32
  const uint32_t s = (c | (uint32_t(c) << 16)) & 0x07E0F81Fu;
  const uint32_t t = (d | (uint32_t(d) << 16)) & 0x07E0F81Fu;
  const uint32_t r = (t + (((s - t) * a5) >> 5)) & 0x07E0F81Fu;
  return uint16_t(r | (r >> 16));
}

}  // namespace

void SdlVideoOutput::ClearNote() {
  if (note_.shown) SetNote(nullptr, 0, 0, 0, 0);
}

// Each owed band is handed out once, so a caller must use what it gets.
RowBand SdlVideoOutput::TakeNoteBand() {
  RowBand band = note_.owed;
  note_.owed = RowBand{};
  return band;
}

const uint16_t* SdlVideoOutput::ComposedRow(const FrameView& frame, int y) {
  const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(frame.pixels) +
                                                      size_t(y) * size_t(frame.pitchBytes));
  if (!NoteCovers(y)) return row;
  note_.row.assign(row, row + frame.width);
  if (y < int(overlay_.spans.size())) {
    const auto [first, last] = overlay_.spans[size_t(y)];
    const size_t at = size_t(y) * size_t(overlay_.width);
    for (int x = first; x < std::min(last, frame.width); ++x)
      if (const uint8_t a = overlay_.opacity[at + size_t(x)])
        note_.row[size_t(x)] = Blend565(overlay_.pixels[at + size_t(x)], note_.row[size_t(x)], a);
  }
  const bool noteHere = note_.shown && y >= note_.y && y < note_.y + note_.height;
  const int left = std::max(note_.x, 0), right = std::min(note_.x + note_.width, frame.width);
  if (noteHere && left < right) {
    // Key pixels are holes in the note, where the frame shows (between the
    // sound note and the language flag when both are up).
    const uint16_t* from = note_.pixels.data() + size_t(y - note_.y) * size_t(note_.width) + size_t(left - note_.x);
    for (int x = left; x < right; ++x, ++from)
      if (*from != kNoteHole) note_.row[size_t(x)] = *from;
  }
  return note_.row.data();
}

// Letter case does not matter. Unset and empty both mean Auto without a warning; *warning is
// written only for an unknown word, and CreateVideoOutput relies on that to know whether to print
// it.
RendererRequest ParseRendererRequest(const char* value, std::string* warning) {
  if (!value || !*value) return RendererRequest::Auto;
  const std::string v = Lower(value);
  if (v == "gpu") return RendererRequest::Gpu;
  if (v == "software") return RendererRequest::Software;
  if (v == "auto") return RendererRequest::Auto;
  if (warning) *warning = std::string("FLITCATCH_RENDERER=") + value + " is not gpu or software; choosing by the system";
  return RendererRequest::Auto;
}

bool IsSoftwareRasteriser(const std::string& glRenderer) {
  // Searched as a substring, since drivers add versions and other details around the name.
  const std::string r = Lower(glRenderer);
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
    if (r.find(name) != std::string::npos) return true;
  return false;
}

bool DrawnByGpu(const RendererProbe& probe, std::string* whyNot) {
  std::string why;
  if (!probe.made) {
    why = "no accelerated renderer";
  } else if (probe.sdlSoftware) {
    why = "SDL offers only its software renderer";
  } else if (IsSoftwareRasteriser(probe.glRenderer)) {
    why = "OpenGL is " + probe.glRenderer + ", a CPU rasteriser";
  }
  if (whyNot) *whyNot = why;
  return why.empty();
}

std::unique_ptr<SdlVideoOutput> CreateSurfaceOutput(SDL_Window* window, std::string& error) {
  // Left to itself SDL would back an X11 window's surface with an OpenGL
  // texture. Other drivers (Wayland) have no surface but that texture.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_GetWindowSurface(window)) {
    error = std::string("The window surface is not available: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SurfaceOutput>(window, nullptr);
}

namespace {

// The accelerated renderer, kept when a GPU draws it. Should the probe find
// Mesa's CPU rasteriser after all, it must not have started a rasteriser
// thread per core for nothing: Mesa reads the variable when OpenGL starts;
// children (the browser) do not inherit it.
SDL_Renderer* OpenGpuRenderer(SDL_Window* window, std::string& why) {
  const bool limitPool = !std::getenv("LP_NUM_THREADS");
  if (limitPool) setenv("LP_NUM_THREADS", "0", 0);
  SDL_Renderer* renderer = CreateRenderer(window, false, why);
  if (limitPool) unsetenv("LP_NUM_THREADS");
  RendererProbe probe;
  if (renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    probe = RendererProbe{true, (info.flags & SDL_RENDERER_SOFTWARE) != 0, GlRendererString()};
  }
  if (DrawnByGpu(probe, &why)) return renderer;
  // Gone before anything else tries the window: the two never share it.
  if (renderer) SDL_DestroyRenderer(renderer);
  return nullptr;
}

std::unique_ptr<SdlVideoOutput> RendererOutput(SDL_Window* window, SDL_Renderer* renderer, bool anyRenderer,
                                               const std::string& reason) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const std::string gl = GlRendererString();
  LogLine("present: gpu path, %s renderer, OpenGL '%s': %s", info.name ? info.name : "?",
          gl.empty() ? "none" : gl.c_str(), reason.c_str());
  return std::make_unique<GpuOutput>(window, renderer, anyRenderer);
}

std::unique_ptr<SdlVideoOutput> SoftwareOutput(SDL_Window* window, std::unique_ptr<SdlVideoOutput> output,
                                               const std::string& reason) {
  LogLine("present: software path, %s: %s",
          SurfaceDescription(window, static_cast<const SurfaceOutput&>(*output)).c_str(), reason.c_str());
  return output;
}

}  // namespace

std::unique_ptr<SdlVideoOutput> CreateVideoOutput(SDL_Window* window, std::string& error) {
  std::string warning;
  PresentInputs in;
  in.request = ParseRendererRequest(std::getenv("FLITCATCH_RENDERER"), &warning);
  if (!warning.empty()) WarnLine("flitcatch: %s", warning.c_str());
  if (const char* driver = SDL_GetCurrentVideoDriver()) in.videoDriver = driver;
  if (in.videoDriver == "x11") in.directRendering = X11DirectRendering(window);
  const char* canvasWanted = std::getenv("FLITCATCH_X11_CANVAS");
  in.x11ImageAllowed = !(canvasWanted && std::strcmp(canvasWanted, "0") == 0);

  const PresentOrder order = ChoosePresentOrder(in);
  // Why the paths before the one taken were passed over, for its log line.
  std::string reason = order.reason;
  std::string why;
  for (const PresentTry path : order.tries) {
    switch (path) {
      case PresentTry::GpuRenderer:
        if (SDL_Renderer* renderer = OpenGpuRenderer(window, why))
          return RendererOutput(window, renderer, false, "a GPU renders");
        reason = why;
        break;
      case PresentTry::X11Image:
        if (std::unique_ptr<X11Canvas> canvas = OpenCanvas(window))
          return SoftwareOutput(window, std::make_unique<SurfaceOutput>(window, std::move(canvas)), reason);
        break;
      case PresentTry::WindowSurface:
        if (std::unique_ptr<SdlVideoOutput> output = CreateSurfaceOutput(window, why))
          return SoftwareOutput(window, std::move(output), reason);
        LogLine("present: %s", why.c_str());
        reason = std::string("no image to draw into for the software path (").append(reason).append(")");
        break;
      case PresentTry::AnyRenderer:
        if (SDL_Renderer* renderer = CreateRenderer(window, true, why))
          return RendererOutput(window, renderer, true, reason);
        break;
    }
  }
  error = "No renderer is available: " + (why.empty() ? reason : why);
  return nullptr;
}

}  // namespace fc
