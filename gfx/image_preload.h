// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures decoded ahead (core/decode_ahead.h), so that building a level
// finds its pictures ready: the level lifecycle names the next level's
// pictures while the player is still elsewhere, and DOB_ImageLoad takes a
// prepared one in place of decoding it. The pixels are those the load would
// decode and the store hands out the handles in the same order, so nothing
// shown changes, only when the work is done. Game thread calls; the worker
// takes no lock but its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fc {

class DisplaySurface;

// Decodes these data blocks ahead (a name may come twice, for two loads);
// prepared pictures the list leaves out are freed, as the level after will
// not use them.
void PreloadImages(const std::vector<std::string>& names);
// A prepared picture of that name, waiting while it is being decoded; null
// when none was asked for or it did not decode (the caller then loads it
// itself). Each prepared picture is taken once.
std::unique_ptr<DisplaySurface> TakePreloadedImage(const std::string& name);
// Waits until the worker has nothing left to decode.
void WaitForImagePreload();
// Frees every prepared picture and ends the worker (engine shutdown).
void StopImagePreload();

}  // namespace fc
