// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's base folders by the XDG base directory rules: $XDG_DATA_HOME,
// $XDG_CONFIG_HOME and $XDG_CACHE_HOME when they hold an absolute path, else
// ~/.local/share, ~/.config and ~/.cache. An empty or relative value is ignored, as the rules say
// (taken as it stands it would put the game's files at the root or in
// whatever folder the game was started from). Any thread.
#pragma once

#include <string>

namespace fc {

// The rule for the values given (null for unset): xdgValue when absolute,
// else the home folder + underHome, the home being homeValue when absolute,
// else passwdHome when absolute; empty with neither. Without a trailing '/'.
std::string XdgBaseFolder(const char* xdgValue, const char* homeValue, const char* passwdHome,
                          const char* underHome);

// The rule for this process's environment and passwd entry. Empty when there
// is neither a usable variable nor a home folder; that is said on stderr
// once per run, as nothing will be kept.
std::string UserDataHome();
std::string UserConfigHome();
// For what the game can make again (the recorded music).
std::string UserCacheHome();

// base + "/" + name, made with its missing parents (mode 0700, as the rules
// ask). Empty when base is empty or the folder can be neither found nor
// made; a file in the way counts as failure. Trailing '/' included.
std::string MakeUserFolder(const std::string& base, const std::string& name);

}  // namespace fc
