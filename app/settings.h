// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed settings of the game build.
#pragma once

namespace fc {

inline constexpr const char* kVersion = "1.0.0";

// The page the menu's feedback sign opens when the settings name none: set
// when building (-DFLITCATCH_FEEDBACK_PAGE=https://...), empty by default,
// which leaves the sign inert.
extern const char* const kFeedbackPage;

}  // namespace fc
