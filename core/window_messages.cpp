// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window_messages.h"

#include <mutex>

#include "core/ranked_mutex.h"

namespace fc {

namespace {
RankedMutex g_mutex(LockRank::WindowMessages, "window-message queue");
std::vector<WindowMessage> g_messages;
std::function<void()> g_waker;
}  // namespace

void PostWindowMessage(WindowMessage message) {
  std::function<void()> waker;
  {
    std::lock_guard<RankedMutex> lock(g_mutex);
    g_messages.push_back(message);
    waker = g_waker;
  }
  if (waker) waker();
}

std::vector<WindowMessage> TakeWindowMessages() {
  std::lock_guard<RankedMutex> lock(g_mutex);
  std::vector<WindowMessage> out;
  out.swap(g_messages);
  return out;
}

void SetWindowMessageWaker(std::function<void()> waker) {
  std::lock_guard<RankedMutex> lock(g_mutex);
  g_waker = std::move(waker);
}

}  // namespace fc
