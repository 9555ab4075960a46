// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Lowering the calling thread's scheduling priority, for work that may take
// its time: the music worker while it records the tunes of a first run and
// the workers that decode the next level ahead, so that the game and the
// rest of the computer come first. Any thread; a
// system without per-thread priorities (the browser) ignores it.
#pragma once

namespace fc {

// Raises the thread's nice value to 10 if it is lower; for the rest of the
// thread's life (an ordinary user may not raise the priority again).
void LowerThisThreadPriority();

}  // namespace fc
