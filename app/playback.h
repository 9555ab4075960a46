// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of recording and replaying (core/recording.h): the
// command-line options, the timedemo's one-line report and the hashes of
// the final back buffer and GameSession that a replay is checked by.
#pragma once

#include <cstdint>
#include <string>

#include "core/clock.h"
#include "core/recording.h"

namespace fc {

struct GameSession;

enum class PlaybackKind { None, Record, Replay, Timedemo };

// Starts the tape for `kind` with `path` before the threads start: opens the
// recording, or reads and checks the file to replay (a timedemo also chooses
// the virtual clock and the dummy drivers). On a fault returns false with
// one line in `error`.
bool StartPlayback(PlaybackKind kind, const std::string& path, std::string& error);
// The clock the engine of this run is to use: a timedemo's virtual clock,
// otherwise null (the real clock).
Clock* PlaybackClock();
// Writes the end line of a recording; after the game has stopped.
void FinishPlayback();

// FNV-1a 64 of the back buffer's pixels (0 without one).
uint64_t BackBufferHash();
// FNV-1a 64 of what decides the game: screen, level, mode, score, time,
// content, and where the boy and the butterflies are.
uint64_t SessionHash(const GameSession& s);

// "timedemo: 1234 frames, 0.210 s, 5876 fps, game thread median 0.090 ms,
// p99 0.310 ms, screen 0123456789abcdef, session 0123456789abcdef, score 120,
// shown 120, state 6, level 3"
std::string TimedemoLine(const TapeFigures& figures, const GameSession& s);

}  // namespace fc
