// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's six tunes, composed as note data.
#pragma once

#include <string>
#include <vector>

#include "smf.h"

namespace fca {

struct TuneFile {
    std::string file;  // relative to the data root, e.g. "data/music/start.mid"
    Song song;
};

std::vector<TuneFile> makeTunes();

}  // namespace fca
