#pragma once
// The window's state as a phone app's lifecycle: a minimised window, or one that lost the
// focus, is an app in the background; restored and focused again, it is in the foreground.
// Each change is reported once, however many window events lead to it (minimising sends
// both "focus lost" and "minimised").

#include <SDL.h>

#include <functional>

namespace platform {

class WindowLifecycle {
public:
    struct Handlers {
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
    };

    explicit WindowLifecycle(Handlers handlers) : handlers_(std::move(handlers)) {}

    // Acts on SDL_WINDOWEVENT events; ignores the rest.
    void handle(const SDL_Event& event);
    bool isInBackground() const { return minimised_ || !focused_; }

private:
    Handlers handlers_;
    // A window that never got the focus (no window manager) counts as focused.
    bool focused_ = true;
    bool minimised_ = false;
};

}  // namespace platform
