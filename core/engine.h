// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Engine-wide state shared by the window thread and the game thread: the
// engine-running and engine-shut-down cells, the fatal error that ends the
// game thread, and the diagnostic log. Every engine operation checks
// EngineRunning() first and returns its neutral value while it is clear.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace fc {

// 1 from the start of the game thread until the engine shutdown.
bool EngineRunning();
void SetEngineRunning(bool running);

// Set once the engine shutdown has run (it runs only once).
bool EngineShutDown();
void SetEngineShutDown(bool done);

// A fault that ends the game thread with a fixed text ("Mouse ini file is
// broken.", "Error in decoding OGG FILE"). The game thread's outermost handler
// prints it on stderr and the process ends with a non-zero status.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& text) : std::runtime_error(text) {}
};

// Diagnostic log lines ("GameEnter. General resources loading..."). They go
// to stderr only when FLITCATCH_LOG is set in the environment.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Milliseconds since main() started (real time), for start-up figures.
void MarkProcessStart();
uint32_t MsSinceProcessStart();

// A warning a user should see once (no audio device, no soundfont): always on
// stderr, one line.
void WarnLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines on stdout for whoever follows the game from outside (the web page's
// tests): only with FLITCATCH_TRACE set, each flushed at once. Any thread.
bool TraceLinesOn();
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fc
