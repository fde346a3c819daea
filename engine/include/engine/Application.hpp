#pragma once
// The application base: the host constructs one object of a derived class and tells it about
// launch, background and foreground.

namespace engine {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object, or nullptr.
    static Application* getInstance();

    // Called before the view exists; set the attributes with setGLContextAttrs.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Asks for the context attributes, then launches. Returns the launch result; the runner
    // drives the frame loop afterwards.
    bool run();
};

}  // namespace engine
