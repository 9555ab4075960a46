// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the stream tests: the engine marked running, a fresh
// temporary folder as the current directory (for disk files) and as
// XDG_DATA_HOME (for saved values), and an empty stream table afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/engine.h"
#include "res/streams.h"

namespace fc::test {

// A file relative to the current directory, folders made as needed.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Everything left in a stream, read through DOB_StreamRead in small steps.
inline std::string ReadAll(int handle) {
  std::string all;
  char chunk[7];
  int n;
  while ((n = DOB_StreamRead(handle, chunk, sizeof(chunk))) > 0) all.append(chunk, n);
  return all;
}

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineRunning(true);
    oldDir_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "fc_res_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    std::filesystem::create_directory(root_ / "cwd");
    std::filesystem::current_path(root_ / "cwd");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    hadXdg_ = xdg != nullptr;
    if (xdg) oldXdg_ = xdg;
    ::setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
  }

  void TearDown() override {
    DOB_StreamShutdown();
    std::filesystem::current_path(oldDir_);
    if (hadXdg_) ::setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path StoreDir() const { return root_ / "xdg" / "flitcatch"; }

  std::filesystem::path root_;

 private:
  std::filesystem::path oldDir_;
  std::string oldXdg_;
  bool hadXdg_ = false;
};

}  // namespace fc::test
