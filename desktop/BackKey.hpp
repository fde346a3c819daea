#pragma once
// The phone's back key, for a keyboard's Escape: it closes the pop-up on top (the voting
// offer answers "undecided", the network notice retries) or, on a screen with a back button,
// presses that button. Elsewhere it does nothing, as the key does on a phone's home screen.
// It presses through the touch dispatcher like a finger, so a covered button stays covered.

namespace caucora::desktop {

// true when it found something to press.
bool pressBackKey();

}  // namespace caucora::desktop
