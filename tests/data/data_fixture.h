// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up for the data-block checks: the engine flag on, and a few
// helpers over the INI reader and the image store.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "res/ini_reader.h"
#include "res/streams.h"

namespace fc {

class DataBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEngineRunning(true); }
  void TearDown() override { SetEngineRunning(false); }

  // Element `n` of `key` in `section`, or "" when the reader finds none.
  static std::string Element(int stream, const std::string& key, int n, const char* section) {
    char out[kIniLineBytes];
    if (DOB_IniGetElement(stream, key.c_str(), n, ',', out, section) != 1) return "";
    return out;
  }
};

}  // namespace fc
