// The [Sound] section of the game configuration file.
#pragma once

#include <string>

namespace fca {

// Text of "Flitcatcher.cfg": the comment header and the sound cue table.
std::string soundConfigText();

}  // namespace fca
