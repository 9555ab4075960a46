// Fixed settings of the game build.
#pragma once

namespace fc {

inline constexpr const char* kVersion = "1.0.0";

// The page the menu's feedback sign opens. It is handed to the desktop as a
// fixed address and never passes through a shell.
inline constexpr const char* kFeedbackUrl = "https://flitcatch.example/feedback";

}  // namespace fc
