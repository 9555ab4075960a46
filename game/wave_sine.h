// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sine a butterfly's wave is made of, from a table rather than the C
// library, so that the browser build (musl) flies every butterfly to the
// pixel the desktop build (glibc) does: the two libraries' sin differ in the
// last bit for some of the inputs below. Called by ButterflyMachine; the
// table is constant, so any thread may read it.
#pragma once

#include <cstdint>

namespace fc {

// along is a butterfly coordinate plus or minus its speed. The coordinates
// stay inside the world (under 1300 px: the flight bounds, and the coin's
// way to the panel at the top of the view) and the speed under 11, so along
// lies from -64 (a coordinate just under its speed, wrapped round as the
// unsigned number it is) to 2047.
constexpr int32_t kWaveSineBelow = 64;
constexpr int32_t kWaveSineAbove = 2048;

// sin(0.017 * along) bit for bit as glibc gives it, for along read as the
// signed number -kWaveSineBelow .. kWaveSineAbove - 1. Outside that the game
// never asks; the wave holds its value at the nearer end.
double WaveSine(uint32_t along);

// Written by tools/make_wave_sine.py: entry k is along = k - kWaveSineBelow.
extern const double kWaveSineTable[kWaveSineBelow + kWaveSineAbove];

}  // namespace fc
