// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the graphics tests: the engine runs, the stores start
// empty and are emptied again afterwards, the camera is at the origin.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/engine.h"
#include "gfx/font_store.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_store.h"

namespace fc::test {

// Fresh gfx parts (display, display lock, scene view) bound per case.
class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineRunning(true);
    DOB_ImageReleaseAll();
    BindGfx(&gfx_);
  }
  void TearDown() override {
    DOB_FontReleaseAll();
    DOB_ImageReleaseAll();
    BindGfx(nullptr);
  }
  GfxParts gfx_;
};

// Runs a test in the fixture folder, so that names without a data block are
// read from files there; the old directory comes back afterwards.
class InFixtureFolder {
 public:
  InFixtureFolder() {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer)) saved_ = buffer;
    ok_ = chdir((std::string(FC_TEST_DIR) + "/fixtures").c_str()) == 0;
  }
  ~InFixtureFolder() {
    if (!saved_.empty() && chdir(saved_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_;
  }
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

inline std::string FixturePath(const std::string& name) {
  return std::string(FC_TEST_DIR) + "/fixtures/" + name;
}

inline std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A width x height image whose pixel (x, y) is f(x, y).
template <typename F>
ImageHandle MakeImage(int width, int height, F f) {
  ImageHandle image = DOB_ImageCreate(width, height);
  uint16_t* p = DOB_ImageLock(image);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p[y * width + x] = f(x, y);
  return image;
}

inline uint16_t Pixel565(ImageHandle image, int x, int y) {
  return DOB_ImageLock(image)[y * DOB_ImageGetWidth(image) + x];
}

}  // namespace fc::test
