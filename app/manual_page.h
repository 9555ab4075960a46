// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page flitcatch(6) in roff, written from the option and key
// tables of app/launch_options.h, with the environment variables a player may
// set and the files the game keeps. The build's page generator calls it.
#pragma once

#include <string>

namespace fc {

// The page, dated `date` (as "2027-01-03").
std::string ManualPage(const std::string& date);

}  // namespace fc
