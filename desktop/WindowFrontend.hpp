#pragma once
// The runner's window: the SDL window showing the game, its input fed to the game as a
// phone's touches and keyboard, its minimising and focus turned into the app's background
// and foreground, and the close button into a clean quit.

#include <memory>
#include <string>

#include "engine/Geometry.hpp"

namespace engine {
class Application;
}

namespace platform {
class GlRenderer;
class InputMapper;
class SdlWindow;
class WindowLifecycle;
}  // namespace platform

namespace caucora::desktop {

class WindowFrontend {
public:
    // Opens the window for a device screen of `frame` (exactly that size when `exactSize`,
    // else the largest whole multiple that fits). nullptr, with the reason, when it cannot.
    static std::unique_ptr<WindowFrontend> open(const engine::Size& frame, bool exactSize, std::string& error);
    ~WindowFrontend();

    // Handles every waiting event and readies the renderer for the window's size; false once
    // the window was closed.
    bool pumpEvents(engine::Application& app);
    // Shows what was drawn this frame.
    void present();

    platform::SdlWindow& window() { return *window_; }
    // Attached to the director while the frontend lives.
    platform::GlRenderer& renderer() { return *renderer_; }

private:
    WindowFrontend();
    std::unique_ptr<platform::SdlWindow> window_;
    std::unique_ptr<platform::GlRenderer> renderer_;  // made and destroyed with the window's context current
    std::unique_ptr<platform::InputMapper> input_;
    std::unique_ptr<platform::WindowLifecycle> lifecycle_;
    engine::Application* app_ = nullptr;  // not owned; set while events are pumped
    bool textInputOn_ = false;
};

}  // namespace caucora::desktop
