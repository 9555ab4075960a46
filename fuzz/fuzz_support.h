// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the fuzz targets: a private working folder, so that the game's
// disk fallbacks (data files, saved values) read the bytes under test, and
// the engine switched on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/engine.h"

namespace fc::fuzz {

// Makes a fresh folder under TMPDIR (or /tmp), enters it and points
// XDG_DATA_HOME into it. Once per process.
inline const std::string& WorkFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/fc-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) std::abort();
    ::setenv("XDG_DATA_HOME", (pattern + "/share").c_str(), 1);
    fc::SetEngineRunning(true);
    return pattern;
  }();
  return folder;
}

// Replaces the file at path (relative to the work folder) with the bytes.
inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace fc::fuzz
