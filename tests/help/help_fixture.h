// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <optional>
#include <string>
#include <vector>

#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "game/engine_owner.h"
#include "gfx/image_store.h"
#include "tests/core/bmp_file.h"

namespace fc::test {

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.emplace(&clock_);
    ResetEventsForTest();
    StartGameClock();
    DOB_ImageReleaseAll();
    char pattern[] = "/tmp/flitcatch_help_XXXXXX";
    dir_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
    DOB_ImageReleaseAll();
    ResetEventsForTest();
    SetEngineRunning(false);
    engine_.reset();
  }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }

  // A 24-bit bitmap in the folder; colour(x, y) gives 0xRRGGBB.
  template <typename ColourAt>
  void WriteBmp(const std::string& name, int width, int height, ColourAt colour) const {
    test::WriteBmp(dir_ + "/" + name, width, height, colour);
  }
  void WriteSolidBmp(const std::string& name, int width, int height, uint32_t rgb) const {
    WriteBmp(name, width, height, [rgb](int, int) { return rgb; });
  }

  VirtualClock clock_{1000};
  std::optional<Engine> engine_;
  std::string dir_;
  std::filesystem::path previous_;
};

// RGB565 of the fixture colours.
constexpr uint16_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F, kYellow565 = 0xFFE0;
constexpr uint16_t kBlack565 = 0x0000, kWhite565 = 0xFFFF;

}  // namespace fc::test
