#pragma once
// The splash screen's layer: it brings the device up to date with the server in a fixed chain
// and then leaves.
//
// The chain, started by every "NETWORK_STATUS" event while the splash is up:
//   app and build versions from the host ("currentAppAndBuildVersion" → "appDetail", stored)
//   → checkAppDetail → the push token, asked of the host only while none is stored
//   ("getTokenIDOfPhone" → "setTokenIDOfPhone") → getLatestVersion → getQuestions when the
//   question version changed or the last download did not complete → getParties_Candidates
//   (running and withdrawn candidates into ServerListener's maps) → every candidate's
//   picture on the device (downloaded when missing) → leave:
//     logged out → sign-up; a question screen was interrupted → that question screen;
//     quick action 0 → the games list; quick action 1 → game creation.
// A server error shows its text on a panel and stops the chain; a failure removes the busy
// indicator, says "Check Network Or Try Again " on the panel and stops it. Either way a Retry
// button (tag 702) shows low on the splash, and it, like the next "NETWORK_STATUS", starts again
// from the top, clearing the panel and bringing the indicator back: a stop that the network
// did not cause still has a way on.
//
// Pictures are counted per candidate list: a restart counts afresh, and a picture counts once
// however often it arrives, so a restarted chain still knows when every picture is there.

#include <set>
#include <string>

#include "app/CMSceneParent.hpp"
#include "app/HostMessage.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class EventListenerCustom;
class Label;
class Sprite;
}  // namespace engine

namespace caucora {

class SplashLayer : public CMLayerParent, public ServerDelegate {
public:
    static constexpr int kIndicatorTag = 700;
    static constexpr int kErrorPanelTag = 701;
    static constexpr int kRetryButtonTag = 702;
    static constexpr const char* kHostGroup = "SplashLayer";

    // Candidate pictures known to be on the device for the current candidate lists.
    static int countimages;

    static SplashLayer* create(int touch3dAction);
    bool init(int touch3dAction);

    void onEnter() override;
    void onExit() override;

    void loadAllSpritesSheet();
    void networkActivated();
    void appDetail(const HostParams& params);
    void setTokenIDOfPhone(const HostParams& params);
    void loadallCandidatesImages();
    void getcandidateImage(const std::string& name);
    void checkImageRecevied();
    void replaceScencCheckLogin();
    void createGameAction();
    void createGameScene();

    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    engine::Sprite* getSplashSprite() const { return splash_; }
    engine::Label* getStatusLabel() const { return statusLabel_; }
    int getTouch3dAction() const { return touch3dAction_; }

    SplashLayer() = default;
    ~SplashLayer() override;

private:
    void addIndicator();
    void checkLatestVersion(const std::string& json);
    void storeQuestions(const std::string& json);
    void storeCandidates(const std::string& json);
    void pictureArrived(const std::string& name);
    void showErrorPanel(const std::string& text);

    engine::Sprite* splash_ = nullptr;      // a child; every other element is its child
    engine::Label* statusLabel_ = nullptr;  // a child of the splash picture
    int touch3dAction_ = 0;
    engine::EventListenerCustom* networkListener_ = nullptr;  // registered while on screen
    std::set<std::string> expectedPictures_;  // every candidate's picture name
    std::set<std::string> presentPictures_;   // those known to be on the device
    bool leaving_ = false;
};

}  // namespace caucora
