#pragma once
// An OpenGL ES context with nothing on screen, for tests, benchmarks and screenshots: SDL's
// "offscreen" video driver on Mesa (llvmpipe when there is no GPU), a drawable of the asked
// pixel size with an 8-bit stencil. No display is needed.
//
//   std::string why;
//   auto context = platform::OffscreenGlContext::create(640, 1136, &why);
//   if (!context) { /* skip: why */ }
//
// The context is current on the creating thread from `create` until it is destroyed.
// `requestGlAttributes` is the attribute set the renderer needs, for windows too.

#include <memory>
#include <string>

namespace platform {

class OffscreenGlContext {
public:
    // nullptr, with the reason in *whyNot, when no such context can be made.
    static std::unique_ptr<OffscreenGlContext> create(int pixelWidth, int pixelHeight, std::string* whyNot = nullptr);
    // Asks SDL for what GlRenderer needs: OpenGL ES 2.0 or later, RGBA8, an 8-bit stencil.
    // Call after SDL's video is up and before the window is made.
    static void requestGlAttributes();

    ~OffscreenGlContext();
    OffscreenGlContext(const OffscreenGlContext&) = delete;
    OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

    int getPixelWidth() const { return width_; }
    int getPixelHeight() const { return height_; }
    void makeCurrent();

private:
    OffscreenGlContext() = default;

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    int width_ = 0, height_ = 0;
    bool startedVideo_ = false;
};

}  // namespace platform
