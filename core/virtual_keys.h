// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows virtual-key codes: the window loop (platform/) translates its keys
// into these, and the window procedure's key table and the raw keys of text
// mode use them. Letters and digits are their upper-case ASCII codes.
#pragma once

namespace fc {
namespace vk {
constexpr int kBack = 8, kTab = 9, kReturn = 13, kShift = 16, kControl = 17, kEscape = 27,
              kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
}  // namespace vk
}  // namespace fc
