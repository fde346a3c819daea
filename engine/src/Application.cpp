/*
 * Registers the one application object of the process and keeps the GL context settings, which
 * run() lets the application set before it launches.
 */
#include "engine/Application.hpp"

#include <cassert>

namespace engine {
namespace {
Application* theApplication = nullptr;
// Kept outside the object, so the settings can be stored before an application exists.
GLContextAttrs contextAttrs;
}  // namespace

Application::Application() {
    assert(!theApplication && "only one application object may exist");
    theApplication = this;
}

Application::~Application() {
    if (theApplication == this) theApplication = nullptr;
}

Application* Application::getInstance() { return theApplication; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs = attrs; }
GLContextAttrs Application::getGLContextAttrs() { return contextAttrs; }

bool Application::run() {
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

}  // namespace engine
