/*
 * Builds a hidden SDL window with an OpenGL ES context for drawing without a display. `create`
 * starts SDL's video if nobody has, sets the attributes, then makes the window and the context,
 * storing each in the object as soon as it exists. A failure at any step therefore just returns,
 * and the destructor undoes exactly what was reached.
 */
#include "OffscreenGlContext.hpp"

#include <SDL2/SDL.h>

namespace platform {

void OffscreenGlContext::requestGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::unique_ptr<OffscreenGlContext> OffscreenGlContext::create(int pixelWidth, int pixelHeight, std::string* whyNot) {
    const auto fail = [whyNot](const char* what) -> std::unique_ptr<OffscreenGlContext> {
        // Read while the half-made object still exists, so its clean-up cannot replace SDL's error
        // text first.
        if (whyNot) *whyNot = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    std::unique_ptr<OffscreenGlContext> made(new OffscreenGlContext());
    // Video that is already running keeps its driver, and `startedVideo_` stays false so that the
    // destructor leaves it running for its owner.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // A display is neither needed nor wanted, whatever the environment asks for.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video (offscreen driver)");
        made->startedVideo_ = true;
    }
    // SDL applies these attributes when a window and its context are created; set later, they
    // would not affect this one.
    requestGlAttributes();
    SDL_Window* window = SDL_CreateWindow("caucora offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          pixelWidth, pixelHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return fail("SDL window");
    made->window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return fail("GL context");
    made->context_ = context;
    SDL_GL_GetDrawableSize(window, &made->width_, &made->height_);
    return made;
}

void OffscreenGlContext::makeCurrent() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

OffscreenGlContext::~OffscreenGlContext() {
    // The context goes before its window, and the video subsystem last, since both depend on it.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace platform
