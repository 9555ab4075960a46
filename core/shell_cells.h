// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The 32-bit cells the window thread shares with the response screens: the
// pointer position in client coordinates and the hand-cursor flag, written
// by the window thread (the click position and the cursor flag with atomic
// exchange); and the rows of the name being typed, written by the hi-score
// screen. Read anywhere.
#pragma once

#include <cstdint>

namespace fc {

int32_t MouseX();
int32_t MouseY();
void SetMousePosition(int32_t x, int32_t y);

bool HandCursor();
// Returns the previous value.
bool SetHandCursor(bool hand);

// The frame rows (top, bottom past the last) of the table line a name is
// typed into, set before text mode goes on, so that the touch layer's
// letter picker keeps clear of it; both -1 until set.
void SetTypingRows(int32_t top, int32_t bottom);
int32_t TypingRowsTop();
int32_t TypingRowsBottom();

}  // namespace fc
