/*
 * Folds window events into two flags, minimised and focused, and calls a handler only when the
 * background state they yield changes.
 */
#include "sdl/WindowLifecycle.hpp"

namespace platform {

void WindowLifecycle::handle(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) return;
    const bool wasInBackground = isInBackground();
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        default: return;
    }
    if (isInBackground() == wasInBackground) return;
    // The flags are already updated, so a handler that asks `isInBackground` gets the new state.
    // An unset handler is skipped.
    const auto& handler = isInBackground() ? handlers_.enterBackground : handlers_.enterForeground;
    if (handler) handler();
}

}  // namespace platform
