// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The present paths: which one the system gets, the frame conversion of the
// software path, and that it uploads the changed rows and nothing else. The
// window is a real SDL window on the dummy video driver, whose surface lives
// in memory.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "platform/video_output_convert.h"
#include "platform/video_output_sdl.h"

namespace fc {
namespace {

TEST(PresentChoice, RendererRequestFromTheEnvironment) {
  struct Case {
    const char* value;
    RendererRequest request;
    bool warns;
  } cases[] = {{nullptr, RendererRequest::Auto, false},   {"", RendererRequest::Auto, false},
               {"gpu", RendererRequest::Gpu, false},      {"GPU", RendererRequest::Gpu, false},
               {"software", RendererRequest::Software, false}, {"auto", RendererRequest::Auto, false},
               {"opengl", RendererRequest::Auto, true},   {"soft", RendererRequest::Auto, true}};
  for (const Case& c : cases) {
    std::string warning;
    EXPECT_EQ(ParseRendererRequest(c.value, &warning), c.request) << (c.value ? c.value : "unset");
    EXPECT_EQ(!warning.empty(), c.warns) << (c.value ? c.value : "unset");
  }
}

TEST(PresentChoice, CpuRasterisersAreRecognised) {
  struct Case {
    const char* renderer;
    bool software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
               {"softpipe", true},
               {"Software Rasterizer", true},
               {"Mesa X11 swrast", true},
               {"Google SwiftShader", true},
               {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
               {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
               {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
               {"virgl (Mesa Intel(R) UHD Graphics)", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

// The tries in order, from what is asked for and what the display says
// before OpenGL loads.
TEST(PresentChoice, OrderOfThePathsToTry) {
  using enum PresentTry;
  using T = std::vector<PresentTry>;
  struct Case {
    RendererRequest request;
    const char* driver;
    int directRendering;
    bool x11ImageAllowed;
    T tries;
  } cases[] = {
      // Xvfb, Xvnc, a remote display: OpenGL would be a CPU rasteriser.
      {RendererRequest::Auto, "x11", 0, true, T{X11Image, WindowSurface, AnyRenderer}},
      {RendererRequest::Auto, "x11", 0, false, T{WindowSurface, AnyRenderer}},
      // DRI3, or not known: the GL string decides.
      {RendererRequest::Auto, "x11", 1, true, T{GpuRenderer, X11Image, WindowSurface, AnyRenderer}},
      {RendererRequest::Auto, "x11", -1, true, T{GpuRenderer, X11Image, WindowSurface, AnyRenderer}},
      // Weston on llvmpipe: SDL's Wayland driver may give no window surface,
      // and then a renderer is all there is.
      {RendererRequest::Auto, "wayland", -1, true, T{GpuRenderer, WindowSurface, AnyRenderer}},
      {RendererRequest::Auto, "dummy", -1, true, T{WindowSurface, AnyRenderer}},
      {RendererRequest::Auto, "offscreen", -1, true, T{WindowSurface, AnyRenderer}},
      // Asked for, whatever it costs, and nothing without it.
      {RendererRequest::Gpu, "x11", 0, true, T{AnyRenderer}},
      {RendererRequest::Gpu, "dummy", -1, true, T{AnyRenderer}},
      {RendererRequest::Software, "x11", 1, true, T{X11Image, WindowSurface, AnyRenderer}},
      {RendererRequest::Software, "x11", 1, false, T{WindowSurface, AnyRenderer}},
      {RendererRequest::Software, "wayland", -1, true, T{WindowSurface, AnyRenderer}},
      // The browser's window loop runs in a worker, where SDL has no GL
      // context: a renderer's first GL call throws.
      {RendererRequest::Auto, "emscripten", -1, true, T{WindowSurface}},
      {RendererRequest::Gpu, "emscripten", -1, true, T{WindowSurface}},
      {RendererRequest::Software, "emscripten", -1, true, T{WindowSurface}},
  };
  for (const Case& c : cases) {
    const PresentOrder order = ChoosePresentOrder(PresentInputs{.request = c.request,
                                                                .videoDriver = c.driver,
                                                                .directRendering = c.directRendering,
                                                                .x11ImageAllowed = c.x11ImageAllowed});
    std::string got, wanted;
    for (PresentTry p : order.tries) got += std::string(PresentTryName(p)) + ", ";
    for (PresentTry p : c.tries) wanted += std::string(PresentTryName(p)) + ", ";
    EXPECT_EQ(got, wanted) << c.driver << " " << c.directRendering << " request " << int(c.request)
                           << (c.x11ImageAllowed ? "" : " without our own X11 image");
    EXPECT_FALSE(order.reason.empty());
  }
}

// The first try keeps its renderer only when a GPU draws for it.
TEST(PresentChoice, TheGpuRendererIsKeptOnlyOnAGpu) {
  const struct Case {
    RendererProbe probe;
    bool gpu;
  } cases[] = {
      {{.made = true, .glRenderer = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, true},
      {{.made = true, .glRenderer = "llvmpipe (LLVM 15.0.6, 256 bits)"}, false},
      {{.made = true, .sdlSoftware = true, .glRenderer = ""}, false},
      {{.made = false, .sdlSoftware = false, .glRenderer = ""}, false},
  };
  for (const Case& c : cases) {
    std::string whyNot;
    EXPECT_EQ(DrawnByGpu(c.probe, &whyNot), c.gpu) << c.probe.glRenderer;
    EXPECT_EQ(whyNot.empty(), c.gpu) << c.probe.glRenderer;
  }
}

// Each channel widens to the value a GPU's normalised read gives, v * 255 /
// (2^bits - 1) rounded, so white stays white.
TEST(FrameConversion, ChannelsWidenToTheRoundedFullRange) {
  for (uint32_t v = 0; v < 65536; ++v) {
    uint32_t out = 0;
    Rgb565ToXrgb8888(reinterpret_cast<const uint16_t*>(&v), &out, 1, ConvertKernel::Plain);
    const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    const uint32_t want = 0xFF000000u | ((r * 255 + 15) / 31) << 16 | ((g * 255 + 31) / 63) << 8 | ((b * 255 + 15) / 31);
    ASSERT_EQ(out, want) << std::hex << v;
  }
}

// The browser's canvas surface keeps its bytes R, G, B (XBGR8888): the same
// widened channels, red and blue in each other's place, so the page shows
// the desktop's colours.
TEST(FrameConversion, CanvasOrderHoldsTheSameChannels) {
  std::vector<uint16_t> all(65536);
  for (size_t i = 0; i < all.size(); ++i) all[i] = uint16_t(i);
  std::vector<uint32_t> xrgb(65536), xbgr(65536);
  Rgb565ToXrgb8888(all.data(), xrgb.data(), xrgb.size(), ConvertKernel::Plain);
  Rgb565ToXbgr8888(all.data(), xbgr.data(), xbgr.size());
  for (size_t i = 0; i < all.size(); ++i) {
    const uint32_t p = xrgb[i];
    ASSERT_EQ(xbgr[i], (p & 0xFF00FF00u) | (p >> 16 & 0xFF) | (p & 0xFF) << 16) << std::hex << i;
  }
}

// The vector kernels give the plain loop's pixels for every RGB565 value,
// for row lengths around the vector steps and any alignment; SDL's blitter,
// which the benchmark measured against them, lands within one step of each
// channel (it turns white into 0xFFFEFF).
TEST(FrameConversion, KernelsAgreeWithThePlainLoopAndSdl) {
  std::vector<uint16_t> all(65536 + 40);
  for (size_t i = 0; i < all.size(); ++i) all[i] = uint16_t(i);
  std::vector<uint32_t> plain(65536), sdl(65536);
  Rgb565ToXrgb8888(all.data(), plain.data(), plain.size(), ConvertKernel::Plain);
  ASSERT_TRUE(Rgb565RowsToXrgb8888WithSdl(all.data(), 65536 * 2, sdl.data(), 65536 * 4, 65536, 1)) << SDL_GetError();
  for (size_t i = 0; i < plain.size(); ++i)
    for (int shift : {0, 8, 16, 24}) {
      int a = int(plain[i] >> shift & 0xFF), b = int(sdl[i] >> shift & 0xFF);
      ASSERT_LE(std::abs(a - b), 1) << std::hex << i;
    }
  for (ConvertKernel kernel : {ConvertKernel::Sse2, ConvertKernel::Avx2}) {
    if (!ConvertKernelSupported(kernel)) continue;
    SCOPED_TRACE(ConvertKernelName(kernel));
    std::vector<uint32_t> ours(65536);
    Rgb565ToXrgb8888(all.data(), ours.data(), ours.size(), kernel);
    ASSERT_EQ(ours, plain);
    for (int count : {1, 7, 8, 9, 15, 16, 17, 31, 33, 640}) {
      for (int offset : {0, 1, 5}) {
        std::vector<uint32_t> out(size_t(count) + 2, 0xABCDEF01u);
        Rgb565ToXrgb8888(all.data() + offset, out.data() + 1, size_t(count), kernel);
        EXPECT_EQ(out.front(), 0xABCDEF01u) << count;
        EXPECT_EQ(out.back(), 0xABCDEF01u) << count;
        for (int i = 0; i < count; ++i) ASSERT_EQ(out[size_t(i) + 1], plain[size_t(offset + i)]) << count << " " << i;
      }
    }
  }
}

class SurfaceOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    std::string error;
    output_ = CreateSurfaceOutput(window_, error);
    ASSERT_NE(output_, nullptr) << error;
    frame_.assign(640 * 480, 0);
    std::mt19937 random(3);
    for (auto& v : frame_) v = uint16_t(random());
  }
  void TearDown() override {
    output_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Present(std::vector<RowBand> bands) {
    std::string error;
    bool ok = output_->Present(FrameView{frame_.data(), 640, 480, 1280}, bands.data(), bands.size(), error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  // True when row y of the window surface shows row y of the frame.
  bool RowShown(int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    std::vector<uint32_t> want(640);
    Rgb565ToXrgb8888(frame_.data() + y * 640, want.data(), 640, ConvertKernel::Plain);
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < 640; ++x)
      if ((row[x] & 0xFFFFFF) != (want[size_t(x)] & 0xFFFFFF)) return false;
    return true;
  }
  void Scribble(int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 640; ++x) frame_[size_t(y) * 640 + size_t(x)] ^= 0x0841;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlVideoOutput> output_;
  std::vector<uint16_t> frame_;
};

TEST_F(SurfaceOutputTest, FirstFrameGoesUpWholeThenOnlyTheChangedBands) {
  ASSERT_FALSE(output_->IsGpu());
  // The first present shows everything, whatever the bands say.
  ASSERT_TRUE(Present({}));
  EXPECT_EQ(output_->counters().shown, 1u);
  EXPECT_EQ(output_->counters().rows, 480u);
  for (int y : {0, 239, 479}) EXPECT_TRUE(RowShown(y)) << y;

  // Nothing changed and no repaint owed: no work.
  ASSERT_TRUE(Present({}));
  EXPECT_EQ(output_->counters().shown, 1u);

  // Two bands changed: their rows go up, the rest stays as it was shown.
  Scribble(10, 20);
  Scribble(300, 302);
  Scribble(400, 401);  // changed, but not announced: must not go up
  ASSERT_TRUE(Present({{10, 20}, {300, 302}}));
  EXPECT_EQ(output_->counters().shown, 2u);
  EXPECT_EQ(output_->counters().rows, 480u + 12u);
  for (int y : {10, 19, 300, 301}) EXPECT_TRUE(RowShown(y)) << y;
  EXPECT_FALSE(RowShown(400));
  EXPECT_TRUE(RowShown(9));

  // The repaint puts the whole surface up again without new bands.
  output_->RepaintNext();
  ASSERT_TRUE(Present({}));
  EXPECT_EQ(output_->counters().shown, 3u);
  EXPECT_EQ(output_->counters().rows, 480u + 12u + 480u);

  // After a reset the surface is converted afresh, all of it.
  std::string error;
  ASSERT_TRUE(output_->Reset(error));
  ASSERT_TRUE(Present({}));
  EXPECT_TRUE(RowShown(400));
}

TEST_F(SurfaceOutputTest, BandsReachingOutsideTheFrameAreClipped) {
  ASSERT_TRUE(Present({}));
  Scribble(470, 480);
  ASSERT_TRUE(Present({{-5, 2}, {470, 520}}));
  EXPECT_EQ(output_->counters().rows, 480u + 2u + 10u);
  EXPECT_TRUE(RowShown(479));
}

// Of a band's rows only its columns go up, at the window's own size and
// doubled; the pixels beside them keep what was shown.
TEST(SurfaceOutputColumns, OnlyTheBandsColumnsGoUp) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 640 * scale, 480 * scale, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::string error;
    std::unique_ptr<SdlVideoOutput> output = CreateSurfaceOutput(window, error);
    ASSERT_NE(output, nullptr) << error;
    std::vector<uint16_t> frame(640 * 480, 0x001F);  // blue
    const RowBand none{0, 0};
    ASSERT_TRUE(output->Present(FrameView{frame.data(), 640, 480, 1280}, &none, 0, error)) << error;
    for (int y = 50; y < 60; ++y)
      for (int x = 0; x < 640; ++x) frame[size_t(y) * 640 + size_t(x)] = 0xF800;  // red, whole rows
    const RowBand band{50, 60, 100, 140};
    ASSERT_TRUE(output->Present(FrameView{frame.data(), 640, 480, 1280}, &band, 1, error)) << error;
    auto pixel = [&](int x, int y) {  // in frame pixels
      SDL_Surface* s = SDL_GetWindowSurface(window);
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                          size_t(y * scale + scale - 1) * size_t(s->pitch));
      return row[x * scale + scale - 1] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(99, 55), 0x0000FFu);
    EXPECT_EQ(pixel(100, 50), 0xFF0000u);
    EXPECT_EQ(pixel(139, 59), 0xFF0000u);
    EXPECT_EQ(pixel(140, 55), 0x0000FFu);
    EXPECT_EQ(pixel(120, 60), 0x0000FFu);
    EXPECT_EQ(output->counters().pixels, uint64_t(640 * 480 + 40 * 10) * uint64_t(scale * scale));
    output.reset();
    SDL_DestroyWindow(window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A doubled frame with black bars, as on a 1080p screen, and the note laid
// over it: the note shows scaled in the window, the frame itself is never
// written, and taking the note away puts the frame's own rows back.
TEST(ScaledSurfaceOutput, DoubledFrameWithBarsAndANoteOverIt) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 1920, 1080, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  std::string error;
  std::unique_ptr<SdlVideoOutput> output = CreateSurfaceOutput(window, error);
  ASSERT_NE(output, nullptr) << error;
  std::vector<uint16_t> frame(640 * 480, 0x001F);  // blue
  const std::vector<uint16_t> untouched = frame;
  auto present = [&] {
    const RowBand none{0, 0};
    ASSERT_TRUE(output->Present(FrameView{frame.data(), 640, 480, 1280}, &none, 0, error)) << error;
  };
  auto pixel = [&](int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch))[x] &
           0xFFFFFF;
  };
  present();
  int w = 0, h = 0;
  ASSERT_TRUE(output->DrawableSize(w, h));
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  // The frame at (320, 60) to (1600, 1020); black around it.
  EXPECT_EQ(pixel(319, 500), 0x000000u);
  EXPECT_EQ(pixel(320, 60), 0x0000FFu);
  EXPECT_EQ(pixel(1599, 1019), 0x0000FFu);
  EXPECT_EQ(pixel(1600, 500), 0x000000u);
  EXPECT_EQ(pixel(900, 59), 0x000000u);

  // A red 20 x 10 note at (100, 50) of the frame: (520, 160) to (560, 180).
  const std::vector<uint16_t> note(20 * 10, 0xF800);
  output->ShowNote(note.data(), 20, 10, 100, 50);
  present();  // no band changed: the note's rows go up by themselves
  EXPECT_EQ(pixel(520, 160), 0xFF0000u);
  EXPECT_EQ(pixel(559, 179), 0xFF0000u);
  EXPECT_EQ(pixel(560, 179), 0x0000FFu);
  EXPECT_EQ(pixel(519, 160), 0x0000FFu);
  EXPECT_EQ(pixel(520, 180), 0x0000FFu);
  EXPECT_EQ(frame, untouched);

  // A changed band under the note keeps the note over it.
  for (int x = 0; x < 640; ++x) frame[size_t(55) * 640 + size_t(x)] = 0x07E0;
  const RowBand band{55, 56};
  ASSERT_TRUE(output->Present(FrameView{frame.data(), 640, 480, 1280}, &band, 1, error)) << error;
  EXPECT_EQ(pixel(530, 170), 0xFF0000u);
  EXPECT_EQ(pixel(400, 170), 0x00FF00u);

  output->ClearNote();
  present();
  EXPECT_EQ(pixel(530, 170), 0x00FF00u);
  EXPECT_EQ(pixel(530, 160), 0x0000FFu);
  output.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The touch controls' overlay: blended at its opacity over the frame where
// it shows, the frame itself never written, the note over both; taking it
// away puts the frame's own rows back.
TEST(ScaledSurfaceOutput, OverlayBlendsOverTheFrameUnderTheNote) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  std::string error;
  std::unique_ptr<SdlVideoOutput> output = CreateSurfaceOutput(window, error);
  ASSERT_NE(output, nullptr) << error;
  std::vector<uint16_t> frame(640 * 480, 0x0000);  // black
  const std::vector<uint16_t> untouched = frame;
  auto present = [&] {
    const RowBand none{0, 0};
    ASSERT_TRUE(output->Present(FrameView{frame.data(), 640, 480, 1280}, &none, 0, error)) << error;
  };
  auto pixel = [&](int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch))[x] &
           0xFFFFFF;
  };
  present();
  // White at half opacity over rows 300 to 309, columns 10 to 49; fully
  // opaque white at (20, 305).
  std::vector<uint16_t> colours(640 * 480, 0xFFFF);
  std::vector<uint8_t> opacity(640 * 480, 0);
  for (int y = 300; y < 310; ++y)
    for (int x = 10; x < 50; ++x) opacity[size_t(y) * 640 + size_t(x)] = 128;
  opacity[size_t(305) * 640 + 20] = 255;
  output->ShowOverlay(colours.data(), opacity.data(), 640, 480);
  present();
  const uint32_t half = pixel(30, 305);
  EXPECT_GT(half & 0xFF, 0x70u);
  EXPECT_LT(half & 0xFF, 0x90u);
  EXPECT_EQ(pixel(20, 305), 0xFFFFFFu);
  EXPECT_EQ(pixel(9, 305), 0x000000u);
  EXPECT_EQ(pixel(50, 305), 0x000000u);
  EXPECT_EQ(pixel(30, 310), 0x000000u);
  EXPECT_EQ(frame, untouched);

  const std::vector<uint16_t> note(20 * 4, 0xF800);
  output->ShowNote(note.data(), 20, 4, 25, 303);
  present();
  EXPECT_EQ(pixel(30, 304), 0xFF0000u);
  EXPECT_EQ(pixel(30, 301), half);

  output->ClearNote();
  output->ClearOverlay();
  present();
  EXPECT_EQ(pixel(30, 305), 0x000000u);
  EXPECT_EQ(pixel(20, 305), 0x000000u);
  output.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace fc
