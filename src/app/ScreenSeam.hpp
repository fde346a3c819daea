#pragma once
// What the lower folders ask of the folders above them without knowing them.
//
// The base scene and the application object (app) must reach the shared node and the saved
// turn state (net, data) and the screens; the channel and the shared node (net) must
// sometimes make a screen act: show or hide the waiting pop-up, show the network failure,
// open the create-game screen, show the games list again, tell whether the settings screen
// is up. They call this seam. The screens' side implements it once (`GameScreens`,
// lobby/GameScreens.hpp) and whoever launches the game installs it before the first frame:
// the runner, and the test fixtures. Until one is installed every call does nothing (and no
// first scene is made), so the lower folders still run, and are tested, on their own.
//
// Main thread only.

#include <memory>

namespace engine {
class Scene;
}

namespace caucora {

class ScreenSeam {
public:
    virtual ~ScreenSeam() = default;

    // A game scene was made: the shared node moves into it (it lives in the scene on screen).
    virtual void sceneMade(engine::Scene& scene) = 0;
    // A game scene was entered: offline, it shows the network failure.
    virtual void sceneEntered(engine::Scene& scene) = 0;
    // The app goes to the background / comes back: a question's answer clock is kept with
    // the time and given back less the time away; on return the games list is fetched again.
    virtual void appWentToBackground() = 0;
    virtual void appCameToForeground() = 0;

    // The waiting pop-up on the scene on screen: added unless it has one, or removed.
    virtual void showWaitingPopUp() = 0;
    virtual void hideWaitingPopUp() = 0;
    // The network-failure pop-up added to `scene` unless it has one.
    virtual void showNetworkFailure(engine::Scene& scene) = 0;
    // The first scene of the launch (the splash) with the home-screen quick-action code;
    // nullptr when it cannot be made.
    virtual engine::Scene* createFirstScene(int touch3dAction) = 0;
    // The create-game scene replaces the scene on screen.
    virtual void openChallengeScreen() = 0;
    // While the menu scene shows the games list, it is shown again (and so fetched again).
    virtual void showGamesListAgainIfShown() = 0;
    // Whether the scene on screen is the menu scene showing its settings screen.
    virtual bool settingsScreenShown() const = 0;
};

// The seam installed, or the one that does nothing.
ScreenSeam& screens();
// Installs `seam`; nullptr puts back the one that does nothing.
void installScreenSeam(std::unique_ptr<ScreenSeam> seam);

}  // namespace caucora
