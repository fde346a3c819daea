#pragma once
// The upper side of the seam the lower folders call (app/ScreenSeam.hpp): the shared node
// in every new scene, the answer clock while the app is away, the waiting and network-failure
// pop-ups, the splash as the first scene, the create-game scene, and the games list and
// settings screen of the menu scene.
//
// Whoever launches the game calls `GameScreens::install()` once before the first frame.

#include "app/ScreenSeam.hpp"

namespace caucora {

class GameScreens final : public ScreenSeam {
public:
    static void install();

    void sceneMade(engine::Scene& scene) override;
    void sceneEntered(engine::Scene& scene) override;
    void appWentToBackground() override;
    void appCameToForeground() override;

    void showWaitingPopUp() override;
    void hideWaitingPopUp() override;
    void showNetworkFailure(engine::Scene& scene) override;
    engine::Scene* createFirstScene(int touch3dAction) override;
    void openChallengeScreen() override;
    void showGamesListAgainIfShown() override;
    bool settingsScreenShown() const override;
};

}  // namespace caucora
