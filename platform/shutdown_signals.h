// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP end the game through its normal shutdown, as
// closing the window does: the handler only notes the signal and wakes the
// window loop (through the descriptor it was given, or the loop's regular
// wake-up when it has none), which takes it from there. A second signal of
// the same kind while the shutdown runs ends the process at once (the
// handler is reset after the first). SIGXFSZ is
// ignored, so that a write over the file size limit fails with EFBIG and
// the save that made it keeps the old file, instead of killing the game.
#pragma once

namespace fc {

// Once, on the main thread, before the window loop starts.
void InstallShutdownSignals();

// An eventfd the handler writes 1 to after noting a signal; -1 for none.
void SetShutdownSignalWakeFd(int fd);

// The signal that asked for the shutdown, 0 while none has.
int PendingShutdownSignal();

// For tests: forgets a noted signal.
void ClearShutdownSignal();

}  // namespace fc
