// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the synthesiser's General MIDI soundfont is looked for on this
// system. Asked by the music worker before it opens the synthesiser, and by
// the tests; any thread.
#pragma once

#include <string>
#include <vector>

namespace fc {

// The soundfont to use: the file named by FLITCATCH_SOUNDFONT when that is
// set (and only that one), else the first regular file of
// SoundfontCandidates($XDG_DATA_DIRS). Each candidate that is missing is
// one log line. Empty when none exists.
std::string FindSoundfont();

// Where a soundfont is looked for, in order: in each data folder of
// `dataDirs` (a $XDG_DATA_DIRS value: absolute folders separated by ':',
// others ignored; /usr/local/share:/usr/share when null or naming none),
// sounds/sf2/FluidR3_GM.sf2, sounds/sf2/default-GM.sf2,
// sounds/sf2/TimGM6mb.sf2 and sounds/sf3/default-GM.sf3.
std::vector<std::string> SoundfontCandidates(const char* dataDirs);

}  // namespace fc
