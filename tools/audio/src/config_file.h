// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The [Sound] section of the game configuration file.
#pragma once

#include <string>

namespace fca {

// Text of "Flitcatcher.cfg": the comment header and the sound cue table.
std::string soundConfigText();

}  // namespace fca
