#pragma once
// The application object the host starts once per process: launch, background, foreground.
//
// Launch: a view titled "My Game" when the host made none, resources and design resolution
// from the screen, effects preloaded, pending notifications cleared, 60 frames a second, and
// the first scene (the splash, created with the quick-action code).
// Background: the frame loop stops; during a question the clock is saved with the time.
// Foreground: the loop restarts; during a question the clock is restored less the time away;
// on the games list the list is fetched again.

#include <functional>

#include "engine/Application.hpp"

namespace engine {
class Scene;
}

namespace caucora {

class GameApplication : public engine::Application {
public:
    using SceneFactory = std::function<engine::Scene*(int touch3dAction)>;

    GameApplication();
    ~GameApplication() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The first scene of the launch; the screens' own (the splash) unless replaced (tests use
    // their own).
    static void setFirstSceneFactory(SceneFactory factory);
};

}  // namespace caucora
