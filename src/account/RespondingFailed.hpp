#pragma once
// What a screen shows when an exchange with the server fails (nothing reached it, no reply in
// time, a reply that broke off or is no JSON) and the screen has no failure of its own. The
// screen stays as it was, so the player tries again from where they are.

#include "engine/MessageBox.hpp"

namespace caucora {

inline constexpr const char* kRespondingFailedText = "Check Network Or Try Again ";  // trailing space kept
inline constexpr const char* kRespondingFailedTitle = "RESPONDING FAILED";

inline void showRespondingFailed() { engine::messageBox(kRespondingFailedText, kRespondingFailedTitle); }

}  // namespace caucora
