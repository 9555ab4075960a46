// Shared set-up of the help tests: the engine runs on the virtual clock, the
// image store starts and ends empty, and a scratch folder is the working
// directory, so that pages and pictures written there are read as data
// (names that no data block has fall through to files).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/engine.h"
#include "core/events.h"
#include "gfx/image_store.h"
#include "gfx/scene_view.h"

namespace fc::test {

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSystemClock(&clock_);
    ResetEventsForTest();
    StartGameClock();
    DOB_ImageReleaseAll();
    Scene() = SceneView{};
    char pattern[] = "/tmp/flitcatch_help_XXXXXX";
    dir_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
    DOB_ImageReleaseAll();
    Scene() = SceneView{};
    ResetEventsForTest();
    SetEngineRunning(false);
    SetSystemClock(nullptr);
  }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }

  // A 24-bit bitmap; colour(x, y) gives 0xRRGGBB.
  template <typename ColourAt>
  void WriteBmp(const std::string& name, int width, int height, ColourAt colour) const {
    const int rowBytes = (width * 3 + 3) & ~3;
    const uint32_t dataSize = uint32_t(rowBytes * height);
    std::vector<uint8_t> file(54 + dataSize, 0);
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, dataSize);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = &file[54 + size_t(height - 1 - y) * rowBytes];
      for (int x = 0; x < width; ++x) {
        const uint32_t c = colour(x, y);
        row[x * 3 + 0] = uint8_t(c);
        row[x * 3 + 1] = uint8_t(c >> 8);
        row[x * 3 + 2] = uint8_t(c >> 16);
      }
    }
    std::ofstream(dir_ + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  void WriteSolidBmp(const std::string& name, int width, int height, uint32_t rgb) const {
    WriteBmp(name, width, height, [rgb](int, int) { return rgb; });
  }

  VirtualClock clock_{1000};
  std::string dir_;
  std::filesystem::path previous_;
};

// RGB565 of the fixture colours.
constexpr uint16_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F, kYellow565 = 0xFFE0;
constexpr uint16_t kBlack565 = 0x0000, kWhite565 = 0xFFFF;

}  // namespace fc::test
