#pragma once
// The game's window: an SDL window with an OpenGL ES context, resizable and drawn at the
// screen's own pixel density. It shows the frame (the device screen the game was laid out
// for, GLView's frame size) letterboxed: as large as fits, aspect kept, centred.
//
// Window units (what SDL reports input in) and drawable pixels differ on high-DPI screens;
// `pictureInPixels` is where to draw, `toDesign` where a pointer points.

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Geometry.hpp"

namespace engine {
class GLView;
}

namespace platform {

class SdlWindow {
public:
    struct Options {
        std::string title = "Caucora";
        engine::Size frame{640, 1136};
        // Open at the frame's size (shrunk only when the screen is smaller) instead of the
        // largest whole multiple of it that fits.
        bool exactFrameSize = false;
        // For tests: a window that is not shown.
        bool hidden = false;
    };

    // nullptr, with the reason in `error`, when there is no display or no OpenGL.
    static std::unique_ptr<SdlWindow> open(const Options& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    const engine::Size& frame() const { return frame_; }
    engine::Size windowSize() const;
    engine::Size drawableSize() const;
    // The letterboxed picture in drawable pixels, origin top left.
    engine::Rect pictureInPixels() const;
    // A window point in design coordinates, through the view's frame-to-design mapping.
    engine::Vec2 toDesign(engine::Vec2 windowPoint, const engine::GLView& view) const;
    bool onPicture(engine::Vec2 windowPoint) const;

    void makeCurrent();
    void present();

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;  // owned
    SDL_GLContext context_ = nullptr;  // owned
    engine::Size frame_;
};

}  // namespace platform
