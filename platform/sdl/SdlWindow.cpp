/*
 * Opens the game's window and converts between its three measures: window units for input,
 * drawable pixels for drawing, and the frame the game is laid out in. `open` sizes the window from
 * the display's usable area, then creates the window and its context. The later conversions ask
 * SDL for the current size each time, so a resize needs no bookkeeping here.
 */
#include "sdl/SdlWindow.hpp"

#include "sdl/OffscreenGlContext.hpp"
#include "sdl/WindowGeometry.hpp"
#include "engine/GLView.hpp"

namespace platform {

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    OffscreenGlContext::requestGlAttributes();  // what the renderer needs, window or not

    // Left at zero when SDL cannot tell the usable area; `openingWindowSize` then returns the
    // frame's own size.
    engine::Size usable{0, 0};
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0) usable = engine::Size{float(bounds.w), float(bounds.h)};
    const engine::Size size = openingWindowSize(options.frame, usable, !options.exactFrameSize);

    // Made only after video is up, because its destructor always quits the video subsystem. From
    // here on a plain return releases whatever was created.
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->frame_ = options.frame;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       static_cast<int>(size.width), static_cast<int>(size.height), flags);
    if (!window->window_) {
        // The message is copied before the return destroys `window`, whose SDL calls could change
        // the error.
        error = std::string("the window cannot be opened: ") + SDL_GetError();
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error = std::string("no OpenGL context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);  // the runner paces its frames (and --fast must not wait)
    return window;
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

engine::Size SdlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return engine::Size{float(w), float(h)};
}

engine::Size SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return engine::Size{float(w), float(h)};
}

// Uses drawable pixels, while `onPicture` uses window units; mixing the two would misplace the
// picture on high-DPI screens.
engine::Rect SdlWindow::pictureInPixels() const { return letterbox(frame_, drawableSize()); }

// Goes from window to `frame_`, then scales to the view's own frame size, which may differ: with
// `frame_` 640 wide and a view frame of 1280, x = 100 becomes 200. `frame_` must have a width and
// height above zero, as both are divisors.
engine::Vec2 SdlWindow::toDesign(engine::Vec2 windowPoint, const engine::GLView& view) const {
    const engine::Vec2 framePoint = windowToFrame(windowPoint, frame_, windowSize());
    // The view's frame is the device screen the window stands for.
    const engine::Size viewFrame = view.getFrameSize();
    return view.frameToDesign(engine::Vec2{framePoint.x * viewFrame.width / frame_.width,
                                           framePoint.y * viewFrame.height / frame_.height});
}

bool SdlWindow::onPicture(engine::Vec2 windowPoint) const {
    const engine::Rect box = letterbox(frame_, windowSize());
    // The right and bottom edges are excluded, so a picture from x = 320 to 960 holds 320 but not
    // 960. An empty box holds no point.
    return windowPoint.x >= box.getMinX() && windowPoint.x < box.getMaxX() && windowPoint.y >= box.getMinY() &&
           windowPoint.y < box.getMaxY();
}

void SdlWindow::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
void SdlWindow::present() { SDL_GL_SwapWindow(window_); }

}  // namespace platform
