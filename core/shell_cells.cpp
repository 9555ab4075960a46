// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shell_cells.h"

#include <atomic>

namespace fc {

namespace {
std::atomic<int32_t> g_mouseX{0};
std::atomic<int32_t> g_mouseY{0};
std::atomic<int32_t> g_handCursor{0};
std::atomic<int32_t> g_typingTop{-1};
std::atomic<int32_t> g_typingBottom{-1};
}  // namespace

int32_t MouseX() { return g_mouseX.load(); }
int32_t MouseY() { return g_mouseY.load(); }

void SetMousePosition(int32_t x, int32_t y) {
  g_mouseX.exchange(x);
  g_mouseY.exchange(y);
}

bool HandCursor() { return g_handCursor.load() != 0; }
bool SetHandCursor(bool hand) { return g_handCursor.exchange(hand ? 1 : 0) != 0; }

void SetTypingRows(int32_t top, int32_t bottom) {
  g_typingTop.store(top);
  g_typingBottom.store(bottom);
}
int32_t TypingRowsTop() { return g_typingTop.load(); }
int32_t TypingRowsBottom() { return g_typingBottom.load(); }

}  // namespace fc
