// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Messages from the game thread to the window thread: ready, text mode on and
// off, the present request, the hover re-check and the end of the game. The
// game thread posts; the window thread takes them in its event pump. A waker
// installed by the platform layer nudges the window thread's event wait.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace fc {

enum class WindowMessage : uint32_t {
  Ready = 0x401,
  TextModeOn = 0x402,
  TextModeOff = 0x403,
  PresentRequest = 0x113,
  HoverRecheck = 0x200,
  Destroy = 0x002,
};

void PostWindowMessage(WindowMessage message);
// Takes every waiting message, oldest first.
std::vector<WindowMessage> TakeWindowMessages();
// The platform's wake-up for a window thread that waits for input.
void SetWindowMessageWaker(std::function<void()> waker);

}  // namespace fc
