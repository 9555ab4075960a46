// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/ranked_mutex.h"

namespace fc {

namespace {
std::atomic<int32_t> g_engineRunning{0};
std::atomic<int32_t> g_engineShutDown{0};
RankedMutex g_logMutex(LockRank::Log, "log");
std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

void WriteLine(const char* format, va_list args) {
  std::lock_guard<RankedMutex> lock(g_logMutex);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
}  // namespace

bool EngineRunning() { return g_engineRunning.load() != 0; }
void SetEngineRunning(bool running) { g_engineRunning.exchange(running ? 1 : 0); }

bool EngineShutDown() { return g_engineShutDown.load() != 0; }
void SetEngineShutDown(bool done) { g_engineShutDown.exchange(done ? 1 : 0); }

void MarkProcessStart() { g_processStart = std::chrono::steady_clock::now(); }

uint32_t MsSinceProcessStart() {
  // The cast to 32 bits wraps after about 49.7 days.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - g_processStart)
                                   .count());
}

void LogLine(const char* format, ...) {
  // Looked up once, at the first call; an empty value also counts as set.
  static const bool enabled = std::getenv("FLITCATCH_LOG") != nullptr;
  if (!enabled) return;
  va_list args;
  va_start(args, format);
  WriteLine(format, args);
  va_end(args);
}

bool TraceLinesOn() {
  static const bool enabled = std::getenv("FLITCATCH_TRACE") != nullptr;
  return enabled;
}

void TraceLine(const char* format, ...) {
  if (!TraceLinesOn()) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::printf("%s\n", line);
  std::fflush(stdout);
}

void WarnLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLine(format, args);
  va_end(args);
}

}  // namespace fc
