// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The 32-bit cells the window thread shares with the response screens: the
// pointer position in client coordinates and the hand-cursor flag. Written
// by the window thread (the click position and the cursor flag with atomic
// exchange), read anywhere.
#pragma once

#include <cstdint>

namespace fc {

int32_t MouseX();
int32_t MouseY();
void SetMousePosition(int32_t x, int32_t y);

bool HandCursor();
// Returns the previous value.
bool SetHandCursor(bool hand);

}  // namespace fc
