// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the drawing paths the frame loop leans on: a sprite frame and the
// camera view copied opaque and keyed, through the store and by each kernel,
// beside memcpy of the same bytes (one run, and row by row between the same
// places); the software present's frame conversion; and decoding a level
// background and a sprite strip into store images.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/engine.h"
#include "core/frame_size.h"
#include "gfx/colors.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "gfx/pixel_copy.h"
#include "platform/video_output_convert.h"

namespace {

using namespace fc;

std::vector<uint8_t> ReadInput(const char* name) {
  std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Block {
  int width, height;
};
constexpr Block kSprite{205, 250};  // the boy's frame
constexpr Block kView{kFrameWidth, 386};  // the play view

// A source image holding the block with an ellipse of sprite pixels on
// magenta (about 20 % key pixels inside the bounding box), a 1280 x 610
// world and the 640 x 480 screen.
struct BlitScene {
  BlitScene(Block block) {
    SetEngineRunning(true);
    const int w = block.width + (block.width & 1);
    source = DOB_ImageCreate(w, block.height);
    uint16_t* p = DOB_ImageLock(source);
    for (int y = 0; y < block.height; ++y)
      for (int x = 0; x < w; ++x) {
        double dx = (x - w / 2.0) / (w / 2.0), dy = (y - block.height / 2.0) / (block.height / 2.0);
        p[y * w + x] = dx * dx + dy * dy < 1.0 ? uint16_t(0x0841 * (1 + (x ^ y) % 30)) : kKeyMagenta565;
      }
    world = DOB_ImageCreate(1280, 610);
    screen = DOB_ImageCreate(kFrameWidth, kFrameHeight);
    // The view's part of the world gets the same kind of picture, for the
    // keyed view copy.
    uint16_t* wp = DOB_ImageLock(world);
    for (int y = 0; y < kView.height; ++y)
      for (int x = 0; x < kView.width; ++x) {
        double dx = (x - 320.0) / 320.0, dy = (y - 193.0) / 193.0;
        wp[(224 + y) * 1280 + 320 + x] = dx * dx + dy * dy < 1.0 ? uint16_t(0x0841 * (1 + (x ^ y) % 30)) : kKeyMagenta565;
      }
  }
  ~BlitScene() { DOB_ImageReleaseAll(); }
  ImageHandle source, world, screen;
};

void SetBytes(benchmark::State& state, Block block) {
  state.SetBytesProcessed(int64_t(state.iterations()) * block.width * block.height * 2);
}

// Every copy of one block goes between the same two places, so that the
// figures compare: the sprite from its strip image into the world at
// (300, 200), the view from the world at (320, 224) onto the screen.
struct Copy {
  Copy(BlitScene& scene, Block block) {
    if (block.width == kView.width) {
      from = DOB_ImageLock(scene.world) + 224 * 1280 + 320;
      fromPitch = 1280;
      to = DOB_ImageLock(scene.screen);
      toPitch = 640;
    } else {
      from = DOB_ImageLock(scene.source);
      fromPitch = uint32_t(DOB_ImageGetWidth(scene.source));
      to = DOB_ImageLock(scene.world) + 200 * 1280 + 300;
      toPitch = 1280;
    }
  }
  uint16_t* from;
  uint32_t fromPitch;
  uint16_t* to;
  uint32_t toPitch;
};

const CopyKernel kKernels[] = {CopyKernel::Plain, CopyKernel::Sse2, CopyKernel::Avx2};

bool PickKernel(benchmark::State& state, CopyKernel& kernel) {
  kernel = kKernels[state.range(0)];
  state.SetLabel(CopyKernelName(kernel));
  if (CopyKernelSupported(kernel)) return true;
  state.SkipWithError("kernel not supported by this CPU");
  return false;
}

// The bound: the block's bytes in one contiguous run, between two buffers
// that stay in cache like the images do.
void BM_Memcpy(benchmark::State& state, Block block) {
  const size_t bytes = size_t(block.width) * block.height * 2;
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  SetBytes(state, block);
}

// The same rows with one library memcpy each, between exactly the places the
// blits below use: what the block layout costs before any code of ours.
void BM_MemcpyRows(benchmark::State& state, Block block) {
  BlitScene scene(block);
  Copy c(scene, block);
  const size_t rowBytes = size_t(block.width) * 2;
  for (auto _ : state) {
    for (int y = 0; y < block.height; ++y) std::memcpy(c.to + size_t(y) * c.toPitch, c.from + size_t(y) * c.fromPitch, rowBytes);
    benchmark::ClobberMemory();
  }
  SetBytes(state, block);
}

// Through the store (look-up, clipping, the display lock) with the kernel
// picked at run time: what the frame loop pays.
void BM_BlitOpaque(benchmark::State& state, Block block) {
  BlitScene scene(block);
  Copy c(scene, block);
  for (auto _ : state) {
    DOB_CopyRaw(c.from, c.fromPitch * 2, c.to, c.toPitch * 2, block.width, block.height);
    benchmark::ClobberMemory();
  }
  SetBytes(state, block);
}

void BM_BlitKeyed(benchmark::State& state, Block block) {
  BlitScene scene(block);
  Copy c(scene, block);
  for (auto _ : state) {
    DOB_BlitRaw(c.from, c.fromPitch * 2, c.to, c.toPitch * 2, block.width, block.height, kKeyMagenta565, 0);
    benchmark::ClobberMemory();
  }
  SetBytes(state, block);
}

// Each kernel on its own, argument 0 plain, 1 SSE2, 2 AVX2.
void BM_KernelOpaque(benchmark::State& state, Block block) {
  CopyKernel kernel;
  if (!PickKernel(state, kernel)) return;
  BlitScene scene(block);
  Copy c(scene, block);
  for (auto _ : state) {
    CopyPixels(c.from, c.fromPitch, c.to, c.toPitch, block.width, block.height, kernel);
    benchmark::ClobberMemory();
  }
  SetBytes(state, block);
}

void BM_KernelKeyed(benchmark::State& state, Block block) {
  CopyKernel kernel;
  if (!PickKernel(state, kernel)) return;
  BlitScene scene(block);
  Copy c(scene, block);
  for (auto _ : state) {
    CopyPixelsKeyed(c.from, c.fromPitch, c.to, c.toPitch, block.width, block.height, kKeyMagenta565, kernel);
    benchmark::ClobberMemory();
  }
  SetBytes(state, block);
}

// The software present path: a whole 640 x 480 frame from RGB565 to the
// window surface's XRGB8888, by each of our kernels and by SDL's converter.
// Bytes counted are the frame's RGB565 bytes.
void BM_PresentConvert(benchmark::State& state) {
  const ConvertKernel kernels[] = {ConvertKernel::Plain, ConvertKernel::Sse2, ConvertKernel::Avx2};
  const ConvertKernel kernel = kernels[state.range(0)];
  state.SetLabel(ConvertKernelName(kernel));
  if (!ConvertKernelSupported(kernel)) {
    state.SkipWithError("kernel not supported by this CPU");
    return;
  }
  std::vector<uint16_t> frame(kFrameWidth * kFrameHeight);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(i * 2654435761u >> 7);
  std::vector<uint32_t> surface(kFrameWidth * kFrameHeight);
  for (auto _ : state) {
    for (int y = 0; y < kFrameHeight; ++y)
      Rgb565ToXrgb8888(frame.data() + y * kFrameWidth, surface.data() + y * kFrameWidth, kFrameWidth, kernel);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrameWidth * kFrameHeight * 2);
}

void BM_PresentConvertSdl(benchmark::State& state) {
  state.SetLabel("SDL_ConvertPixels");
  std::vector<uint16_t> frame(kFrameWidth * kFrameHeight);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(i * 2654435761u >> 7);
  std::vector<uint32_t> surface(kFrameWidth * kFrameHeight);
  for (auto _ : state) {
    if (!Rgb565RowsToXrgb8888WithSdl(frame.data(), kFrameWidth * 2, surface.data(), kFrameWidth * 4, kFrameWidth,
                                     kFrameHeight)) {
      state.SkipWithError("SDL refused the conversion");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrameWidth * kFrameHeight * 2);
}

void BM_Decode(benchmark::State& state, const char* file, bool keyed) {
  SetEngineRunning(true);
  std::vector<uint8_t> bytes = ReadInput(file);
  if (bytes.empty()) {
    state.SkipWithError("input missing");
    return;
  }
  int64_t pixels = 0;
  for (auto _ : state) {
    ImageHandle image = keyed ? DOB_ImageLoadPictureKeyed(bytes.data(), int(bytes.size()))
                              : DOB_ImageLoadPicture(bytes.data(), int(bytes.size()));
    if (image <= 0) {
      state.SkipWithError("decode failed");
      break;
    }
    pixels = int64_t(DOB_ImageGetWidth(image)) * DOB_ImageGetHeight(image);
    DOB_ImageRelease(image);
  }
  state.counters["pixels"] = double(pixels);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

BENCHMARK_CAPTURE(BM_Memcpy, sprite_205x250, kSprite);
BENCHMARK_CAPTURE(BM_MemcpyRows, sprite_205x250, kSprite);
BENCHMARK_CAPTURE(BM_BlitOpaque, sprite_205x250, kSprite);
BENCHMARK_CAPTURE(BM_KernelOpaque, sprite_205x250, kSprite)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_BlitKeyed, sprite_205x250, kSprite);
BENCHMARK_CAPTURE(BM_KernelKeyed, sprite_205x250, kSprite)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Memcpy, view_640x386, kView);
BENCHMARK_CAPTURE(BM_MemcpyRows, view_640x386, kView);
BENCHMARK_CAPTURE(BM_BlitOpaque, view_640x386, kView);
BENCHMARK_CAPTURE(BM_KernelOpaque, view_640x386, kView)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_BlitKeyed, view_640x386, kView);
BENCHMARK_CAPTURE(BM_KernelKeyed, view_640x386, kView)->DenseRange(0, 2);
BENCHMARK(BM_PresentConvert)->DenseRange(0, 2);
BENCHMARK(BM_PresentConvertSdl);
BENCHMARK_CAPTURE(BM_Decode, jpeg_background_1280x610, "backgnd_1280x610.jpg", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, jpeg_noise_1280x610, "noisy_1280x610.jpg", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, gif_strip_1730x161, "strip_1730x161.gif", true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
