// Speed of the drawing paths the frame loop leans on: a sprite frame and the
// camera view copied opaque and keyed through the raw primitives, each beside
// memcpy of the same bytes, and decoding a level background and a sprite
// strip into store images.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/engine.h"
#include "gfx/colors.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "gfx/pixel_copy.h"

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
constexpr Block kView{640, 386};    // the play view

// A source image holding the block with an ellipse of sprite pixels on
// magenta (about 20 % key pixels inside the bounding box), a 1280 x 610
// world and the 640 x 480 screen.
struct Scene {
  Scene(Block block) {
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
    screen = DOB_ImageCreate(640, 480);
  }
  ~Scene() { DOB_ImageReleaseAll(); }
  ImageHandle source, world, screen;
};

void SetBytes(benchmark::State& state, Block block) {
  state.SetBytesProcessed(int64_t(state.iterations()) * block.width * block.height * 2);
}

void BM_Memcpy(benchmark::State& state, Block block) {
  const size_t bytes = size_t(block.width) * block.height * 2;
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  SetBytes(state, block);
}

// The same rows with one plain memcpy each, between the same images: what
// the block layout itself costs, without the store's look-up and clipping.
void BM_MemcpyRows(benchmark::State& state, Block block) {
  Scene scene(block);
  const size_t sourcePitch = size_t(DOB_ImageGetWidth(scene.source));
  const uint16_t* from = DOB_ImageLock(scene.source);
  uint16_t* to = DOB_ImageLock(scene.world) + 200 * 1280 + 300;
  if (block.width == kView.width) to = DOB_ImageLock(scene.world) + 224 * 1280;
  for (auto _ : state) {
    for (int y = 0; y < block.height; ++y)
      std::memcpy(to + size_t(y) * 1280, from + size_t(y) * sourcePitch, size_t(block.width) * 2);
    benchmark::ClobberMemory();
  }
  SetBytes(state, block);
}

void BM_SpriteOpaque(benchmark::State& state) {
  Scene scene(kSprite);
  const uint32_t pitch = uint32_t(DOB_ImageGetPitch(scene.source));
  uint16_t* from = DOB_ImageLock(scene.source);
  uint16_t* to = DOB_ImageLock(scene.world) + 200 * 1280 + 300;
  for (auto _ : state) {
    DOB_CopyRaw(from, pitch, to, 2560, kSprite.width, kSprite.height);
    benchmark::ClobberMemory();
  }
  SetBytes(state, kSprite);
}

void BM_SpriteKeyed(benchmark::State& state) {
  Scene scene(kSprite);
  const uint32_t pitch = uint32_t(DOB_ImageGetPitch(scene.source));
  uint16_t* from = DOB_ImageLock(scene.source);
  uint16_t* to = DOB_ImageLock(scene.world) + 200 * 1280 + 300;
  for (auto _ : state) {
    DOB_BlitRaw(from, pitch, to, 2560, kSprite.width, kSprite.height, kKeyMagenta565, 0);
    benchmark::ClobberMemory();
  }
  SetBytes(state, kSprite);
}

// The frame loop's last step: the camera's view of the world to the screen.
void BM_ViewOpaque(benchmark::State& state) {
  Scene scene(kSprite);
  uint16_t* from = DOB_ImageLock(scene.world) + 224 * 1280 + 320;
  uint16_t* to = DOB_ImageLock(scene.screen);
  for (auto _ : state) {
    DOB_CopyRaw(from, 2560, to, 1280, kView.width, kView.height);
    benchmark::ClobberMemory();
  }
  SetBytes(state, kView);
}

void BM_ViewKeyed(benchmark::State& state) {
  Scene scene(kView);
  uint16_t* from = DOB_ImageLock(scene.source);
  uint16_t* to = DOB_ImageLock(scene.world) + 224 * 1280 + 320;
  for (auto _ : state) {
    DOB_BlitRaw(from, 1280, to, 2560, kView.width, kView.height, kKeyMagenta565, 0);
    benchmark::ClobberMemory();
  }
  SetBytes(state, kView);
}

// The plain pixel loop the keyed copy falls back to without SSE2.
void BM_SpriteKeyedPortable(benchmark::State& state) {
  Scene scene(kSprite);
  const size_t pitch = size_t(DOB_ImageGetWidth(scene.source));
  uint16_t* from = DOB_ImageLock(scene.source);
  uint16_t* to = DOB_ImageLock(scene.world) + 200 * 1280 + 300;
  for (auto _ : state) {
    CopyPixelsKeyedPortable(from, pitch, to, 1280, kSprite.width, kSprite.height, kKeyMagenta565);
    benchmark::ClobberMemory();
  }
  SetBytes(state, kSprite);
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
BENCHMARK(BM_SpriteOpaque);
BENCHMARK(BM_SpriteKeyed);
BENCHMARK(BM_SpriteKeyedPortable);
BENCHMARK_CAPTURE(BM_Memcpy, view_640x386, kView);
BENCHMARK_CAPTURE(BM_MemcpyRows, view_640x386, kView);
BENCHMARK(BM_ViewOpaque);
BENCHMARK(BM_ViewKeyed);
BENCHMARK_CAPTURE(BM_Decode, jpeg_background_1280x610, "backgnd_1280x610.jpg", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, jpeg_noise_1280x610, "noisy_1280x610.jpg", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, gif_strip_1730x161, "strip_1730x161.gif", true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
