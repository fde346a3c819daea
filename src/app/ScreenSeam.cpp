/*
 * Keeps the installed seam in one process-wide owner and lends it out through screens(), which
 * falls back to a do-nothing seam so that callers need no null check.
 */
#include "app/ScreenSeam.hpp"

namespace caucora {
namespace {

class NoScreens final : public ScreenSeam {
public:
    void sceneMade(engine::Scene&) override {}
    void sceneEntered(engine::Scene&) override {}
    void appWentToBackground() override {}
    void appCameToForeground() override {}
    void showWaitingPopUp() override {}
    void hideWaitingPopUp() override {}
    void showNetworkFailure(engine::Scene&) override {}
    engine::Scene* createFirstScene(int) override { return nullptr; }
    void openChallengeScreen() override {}
    void showGamesListAgainIfShown() override {}
    bool settingsScreenShown() const override { return false; }
};

std::unique_ptr<ScreenSeam>& installed() {
    static std::unique_ptr<ScreenSeam> seam;
    return seam;
}

}  // namespace

ScreenSeam& screens() {
    static NoScreens none;
    ScreenSeam* seam = installed().get();
    return seam ? *seam : none;
}

// Destroys the seam installed before, so a reference kept from screens() dangles after this; call
// screens() again each time.
void installScreenSeam(std::unique_ptr<ScreenSeam> seam) { installed() = std::move(seam); }

}  // namespace caucora
