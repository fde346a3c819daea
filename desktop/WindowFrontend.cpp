/*
 * Ties an SDL window to the game: drawing goes out through a renderer attached to the director,
 * and SDL events come in through an input mapper and a lifecycle handler. open builds these in
 * order of need, the window first, and the destructor takes the renderer down while the window
 * still exists. pumpEvents empties the event queue, then matches the render target and text input
 * to the current state. app_ is set only during that call, which is how the lifecycle callbacks
 * reach the application.
 */
#include "WindowFrontend.hpp"

#include "BackKey.hpp"
#include "gl/GlRenderer.hpp"
#include "sdl/InputMapper.hpp"
#include "sdl/SdlWindow.hpp"
#include "sdl/WindowLifecycle.hpp"
#include "engine/Application.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"

namespace caucora::desktop {

WindowFrontend::WindowFrontend() = default;
WindowFrontend::~WindowFrontend() {
    if (textInputOn_) SDL_StopTextInput();
    // Null when open failed before the renderer was made; then there is nothing to detach or
    // release.
    if (renderer_) {
        // Detaches only if the director still uses this renderer, and asks for an existing
        // director so that shutdown does not create a new one.
        if (auto* director = engine::Director::getInstanceIfExists(); director && director->getAttachedRenderer() == renderer_.get())
            director->attachRenderer(nullptr);
        window_->makeCurrent();
        renderer_.reset();
    }
}

std::unique_ptr<WindowFrontend> WindowFrontend::open(const engine::Size& frame, bool exactSize, std::string& error) {
    platform::SdlWindow::Options options;
    options.frame = frame;
    options.exactFrameSize = exactSize;
    auto window = platform::SdlWindow::open(options, error);
    if (!window) return nullptr;

    std::unique_ptr<WindowFrontend> frontend(new WindowFrontend());
    frontend->window_ = std::move(window);
    try {
        frontend->renderer_ = std::make_unique<platform::GlRenderer>();
    } catch (const std::exception& e) {
        // Returning here destroys the half-built frontend and closes its window with it.
        error = std::string("the window cannot draw: ") + e.what();
        return nullptr;
    }
    const engine::Size pixels = frontend->window_->drawableSize();
    frontend->renderer_->setTargetSize(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    engine::Director::getInstance()->attachRenderer(frontend->renderer_.get());
    // The callbacks below hold this plain pointer. It stays valid when the unique_ptr is moved,
    // but they must not be called after the window is gone.
    platform::SdlWindow* sdl = frontend->window_.get();
    platform::InputMapper::WindowSpace space;
    space.windowSize = [sdl] { return sdl->windowSize(); };
    space.toDesign = [sdl](engine::Vec2 point) {
        const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        return view ? sdl->toDesign(point, *view) : point;
    };
    space.onPicture = [sdl](engine::Vec2 point) { return sdl->onPicture(point); };
    frontend->input_ = std::make_unique<platform::InputMapper>(std::move(space));
    frontend->input_->setBackHandler([] { pressBackKey(); });

    WindowFrontend* self = frontend.get();
    frontend->lifecycle_ = std::make_unique<platform::WindowLifecycle>(platform::WindowLifecycle::Handlers{
        [self] {
            // Touches are cancelled before the application hears of the background, and also when
            // no application is set.
            self->input_->cancelAllTouches();
            if (self->app_) self->app_->applicationDidEnterBackground();
        },
        [self] {
            if (self->app_) self->app_->applicationWillEnterForeground();
        }});
    SDL_StopTextInput();  // SDL starts with text input on; it follows the edit boxes instead
    return frontend;
}

bool WindowFrontend::pumpEvents(engine::Application& app) {
    app_ = &app;
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            // Only notes the request: the remaining events are still drained and handled, and the
            // caller learns of it from the return value.
            open = false;
            continue;
        }
        lifecycle_->handle(event);
        input_->handle(event);
    }
    // Resizing, or moving to a screen of another density, changes the drawable.
    const engine::Size pixels = window_->drawableSize();
    renderer_->setTargetSize(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    // The on-screen keyboard's counterpart: text is collected only while a box edits.
    const bool wantText = platform::InputMapper::wantsText();
    // SDL is called only on a change. The state is read after the events, so a tap that opened a
    // box in this batch turns text input on in the same call.
    if (wantText != textInputOn_) {
        textInputOn_ = wantText;
        if (wantText) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    // The application is borrowed for this call only; clearing the pointer keeps a later lifecycle
    // callback from using it.
    app_ = nullptr;
    return open;
}

void WindowFrontend::present() { window_->present(); }

}  // namespace caucora::desktop
