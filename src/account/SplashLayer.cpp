/*
 * Runs the start-up chain behind the splash picture and ends by replacing the scene. A network
 * status event starts it, and each answer leads to the next step: app version, app check, device
 * token if none is saved, question version, questions if needed, candidate lists, pictures.
 * serverResponseComplete sends each reply to its step by tag. Once the awaited pictures are
 * present, the login and game state pick the next scene, and leaving_ keeps late replies from
 * restarting anything. A failure shows a panel whose retry button begins the chain again.
 */
#include "account/SplashLayer.hpp"

#include <rapidjson/document.h>

#include "account/RespondingFailed.hpp"
#include "account/ScreenParts.hpp"
#include "account/SignUpScene.hpp"
#include "app/NativeBridge.hpp"
#include "app/SceneTags.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/CMSql.hpp"
#include "data/QuestionDownload.hpp"
#include "data/SavedLastStateGame.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/UserDefault.hpp"
#include "engine/Utf8.hpp"
#include "game/CMGameScene.hpp"
#include "data/CMCandidates.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/MenuScene.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

constexpr const char* kQuestionsText = "Downloading Questions. Please Wait..";
constexpr const char* kCandidatesText = "Downloading Candidates. Please Wait..";
// Texts longer than this take the smaller font on the error panel.
constexpr std::size_t kLongErrorText = 74;

const char* const kSpriteSheets[] = {"COMMON_IN_ALL_SCENE", "signup",         "homescreenindividual",
                                     "COMMON_MAP_SCENE",    "ABREVATIONIMAGES", "STATESIMAGES",
                                     "CommomAll",           "MenuScene"};

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

}  // namespace

// Static, so the count outlives a layer; storeCandidates sets it back to 0 for each list it reads.
int SplashLayer::countimages = 0;

SplashLayer* SplashLayer::create(int touch3dAction) { return engine::createAutoreleased<SplashLayer>(touch3dAction); }

SplashLayer::~SplashLayer() = default;

bool SplashLayer::init(int touch3dAction) {
    if (!CMLayerParent::init()) return false;
    touch3dAction_ = touch3dAction;
    return true;
}

void SplashLayer::onEnter() {
    CMLayerParent::onEnter();
    // The sheets come first because the parts built below look their pictures up among the loaded
    // frames.
    loadAllSpritesSheet();

    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    splash_ = parts::addTo(this, parts::spriteNamed("Splash_Screen.png"));
    if (!splash_) {
        // Without the picture the screen still works: a bare node of the screen's size holds
        // the rest.
        splash_ = engine::Sprite::create();
        splash_->setContentSize(visible);
        addChild(splash_);
    }
    splash_->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);

    // Entering sends no request itself: the chain begins when this event comes, and begins again
    // with each later one until the layer is leaving.
    networkListener_ = getEventDispatcher()->addCustomEventListener(
        SharedNode::kNetworkStatusEvent, [this](engine::EventCustom*) { networkActivated(); });

    addIndicator();
    statusLabel_ = parts::addTo(splash_, parts::makeLabel(kQuestionsText, parts::kFontBlack, 25));
    if (statusLabel_) {
        const engine::Node* indicator = splash_->getChildByTag(kIndicatorTag);
        // The indicator is centred at its own height, so at 100 high its lower edge is at 50, and
        // a text 30 high is centred at 35, directly beneath it.
        const float indicatorBottom = indicator ? indicator->getPositionY() - indicator->getContentSize().height / 2 : 0;
        statusLabel_->setPosition(splash_->getContentSize().width / 2,
                                  indicatorBottom - statusLabel_->getContentSize().height / 2);
        // Hidden until checkLatestVersion finds that questions have to be downloaded.
        statusLabel_->setVisible(false);
    }
}

void SplashLayer::onExit() {
    // The event listener and the host handlers capture this layer, so both are withdrawn before it
    // goes off the screen.
    if (networkListener_) {
        getEventDispatcher()->removeEventListener(networkListener_);
        networkListener_ = nullptr;
    }
    NativeBridge::shared()->removeGroup(kHostGroup);
    stopListening();
    CMLayerParent::onExit();
}

void SplashLayer::loadAllSpritesSheet() {
    for (const char* sheet : kSpriteSheets) Utility::loadSpriteCache(sheet);
}

void SplashLayer::addIndicator() {
    // An indicator that is still up is kept, so a restart can call this whether or not a failure
    // has removed it.
    if (!splash_ || splash_->getChildByTag(kIndicatorTag)) return;
    engine::Sprite* backing = parts::spriteNamed("CircularIndicatorBg.png");
    if (!backing) return;
    backing->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    backing->setPosition(splash_->getContentSize().width / 2, backing->getContentSize().height);
    if (engine::Sprite* wheel = parts::addTo(backing, parts::spriteNamed("CirclularIndicator.png"))) {
        wheel->setPosition(backing->getContentSize().width / 2, backing->getContentSize().height / 2);
        // 120 degrees in a quarter of a second, which makes one full turn every 0.75 seconds.
        wheel->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.25f, 120.0f)));
    }
    splash_->addChild(backing, 0, kIndicatorTag);
}

// ---- the chain ----

void SplashLayer::networkActivated() {
    // Start of the chain, reached from the network event and from the retry button, so it can run
    // several times. It first clears what a failed attempt left on the screen.
    if (leaving_) return;
    if (splash_) {
        splash_->removeChildByTag(kErrorPanelTag);
        splash_->removeChildByTag(kRetryButtonTag);
        addIndicator();
    }
    NativeBridge* bridge = NativeBridge::shared();
    // The handlers of an earlier attempt go first, the one for the token included, so that a late
    // answer to that attempt cannot carry on beside the new one.
    bridge->removeGroup(kHostGroup);
    bridge->addHandler(kHostGroup, "appDetail", [this](const HostParams& params) { appDetail(params); });
    bridge->sendMessage("currentAppAndBuildVersion");
}

void SplashLayer::appDetail(const HostParams& params) {
    // A key the host left out becomes empty text, which is stored and sent like a value, so the
    // chain goes on.
    auto text = [&params](const char* key) {
        const auto found = params.find(key);
        return found == params.end() ? std::string() : found->second;
    };
    const std::string appVersion = text("Key_App_Version");
    const std::string buildVersion = text("Key_Build_Version");
    store().setStringForKey(keys::kAppVersionNumber, appVersion);
    store().setStringForKey(keys::kBuildNumber, buildVersion);

    engine::ValueMap values{{"Key_App_Version", appVersion}, {"Key_Build_Version", buildVersion}};
    requestForGameAndListen(values, "", kRequestCheckAppDetail);
}

void SplashLayer::setTokenIDOfPhone(const HostParams& params) {
    const auto token = params.find("TOKEN_ID");
    // Set for any answer, even one without a token, so later runs of the chain go straight to the
    // question version.
    store().setBoolForKey(keys::kSavedDeviceToken, true);
    store().setStringForKey(keys::kUserDeviceToken, token == params.end() ? std::string() : token->second);
    requestForGameAndListen({}, "", kRequestGetLatestVersion);
}

// Chooses between downloading the questions and going on to the candidates. The download is
// skipped when the version matches the stored one and the flag says that all its questions are
// here. With "7" stored and "8" from the server, "8" is saved, the flag is cleared and the
// download starts; if that breaks off, the next start finds "8" on both sides but the flag still
// false, and downloads again. A reply that cannot be read counts as an empty version.
void SplashLayer::checkLatestVersion(const std::string& json) {
    rapidjson::Document reply;
    const std::string serverVersion = ServerListener::readReply(json, reply) ? json::readString(reply, "version_number") : "";
    const bool sameVersion = serverVersion == store().getStringForKey(keys::kQuestionVersion, "");
    if (sameVersion && store().getBoolForKey(keys::kCollectAllQuestion, false)) {
        loadallCandidatesImages();
        return;
    }
    if (!sameVersion) {
        store().setStringForKey(keys::kQuestionVersion, serverVersion);
        // The questions of the new version are not all here until their download is stored:
        // a download that does not finish is repeated at the next start.
        store().setBoolForKey(keys::kCollectAllQuestion, false);
    }
    if (statusLabel_) statusLabel_->setVisible(true);
    requestForGameAndListen({}, "", kRequestGetQuestions);
}

void SplashLayer::storeQuestions(const std::string& json) {
    const QuestionDownloadResult result = storeDownloadedQuestions(*CMSql::shared(), json);
    // An incomplete download is logged but does not hold the player up; the chain goes on with
    // what was stored.
    if (!result.complete) engine::log("Question download not complete: %d stored, %d skipped", result.stored, result.skipped);
    loadallCandidatesImages();
}

void SplashLayer::loadallCandidatesImages() {
    // Asks for the candidate lists, not for pictures; those are requested one by one in
    // storeCandidates once the lists are known.
    requestForRegisterAndListen({}, kRequestGetPartiesCandidates);
}

void SplashLayer::storeCandidates(const std::string& json) {
    if (statusLabel_) statusLabel_->setString(kCandidatesText);
    rapidjson::Document reply;
    if (!ServerListener::readReply(json, reply)) {
        engine::log("Parser Error");
        return;
    }
    ServerListener* listener = ServerListener::getInstance();
    // Turns one list of the reply into candidates under the keys "0", "1", "2" and so on. A list
    // missing from the reply leaves its map empty.
    auto fill = [&reply](const char* member, std::map<std::string, engine::RefPtr<CMCandidates>>& into) {
        const rapidjson::Value* list = json::findArray(reply, member);
        // The list replaces the previous one whole: no candidate of an older list stays behind.
        into.clear();
        if (!list) return;
        // Counts the entries kept, not the entries read: the ids 12, 0 and 15 give the keys "0"
        // and "1".
        int position = 0;
        for (const rapidjson::Value& element : list->GetArray()) {
            // An entry that names no candidate would be waited for as a picture that never
            // comes: it is skipped, and the keys stay contiguous for the screens that count them.
            if (!element.IsObject() || json::readInt(element, "id") <= 0) {
                engine::log("Candidate list: an entry without an id is skipped");
                continue;
            }
            CMCandidates* candidate = CMCandidates::create();
            candidate->setCID(json::readInt(element, "id"));
            candidate->setText(json::readString(element, "name"));
            into[engine::formatString("%i", position)] = candidate;
            ++position;
        }
    };
    fill("all_candidates", listener->allCandidates);
    fill("withdraw_candidates", listener->withdrawnCandidates);

    // A new list starts a new count.
    countimages = 0;
    presentPictures_.clear();
    expectedPictures_.clear();
    // All names are gathered before the first picture is asked for. A picture already on disk is
    // counted inside the request loop, so with a set still being filled the first one would give 1
    // of 1 and end the wait too early.
    std::vector<std::string> names;
    for (const auto* candidates : {&listener->allCandidates, &listener->withdrawnCandidates}) {
        for (const auto& entry : *candidates) {
            if (!entry.second) continue;
            names.push_back(engine::formatString("%i", entry.second->getCID()));
            expectedPictures_.insert(names.back());
        }
    }
    // With nothing to wait for, no picture would ever trigger the check that ends the wait, so the
    // chain ends here.
    if (expectedPictures_.empty()) {
        replaceScencCheckLogin();
        return;
    }
    for (const std::string& name : names) {
        // The wait can end inside this loop. If candidate 12 is in both lists the names may be 12,
        // 15, 12: with both pictures on disk the scene is replaced after 15, and the last name
        // must not be asked for.
        if (leaving_) return;
        getcandidateImage(name);
    }
}

void SplashLayer::getcandidateImage(const std::string& name) {
    const std::string path = engine::formatString("%s%s.png", Utility::getDefaultPathToSavePic().c_str(), name.c_str());
    // A picture kept from an earlier download counts at once, without a request; otherwise the
    // count waits for the reply that comes with kImageDownloadedTag.
    if (engine::FileUtils::getInstance()->isFileExist(path)) {
        pictureArrived(name);
        return;
    }
    downloadImageAndListen(name, kImageTypeCandidate);
}

void SplashLayer::pictureArrived(const std::string& name) {
    // Counts a name just once, and only if the current list awaits it. A repeated arrival, or a
    // picture from a list since replaced, would otherwise stand in for one still missing.
    if (!expectedPictures_.count(name) || !presentPictures_.insert(name).second) return;
    ++countimages;
    checkImageRecevied();
}

void SplashLayer::checkImageRecevied() {
    if (leaving_) return;
    if (static_cast<std::size_t>(countimages) >= expectedPictures_.size()) replaceScencCheckLogin();
}

void SplashLayer::replaceScencCheckLogin() {
    if (leaving_) return;
    // Set before the scene is replaced, so that a reply or event arriving meanwhile cannot replace
    // it a second time. The order of the checks below matters: login comes before everything, and
    // a game in progress goes ahead of the quick action.
    leaving_ = true;
    NativeBridge::shared()->sendMessage(
        "logEvent", {{"ACTION", "Game Started"}, {"Category", "Game Launch"}, {"Label", "Game Started"}});
    engine::Director* director = engine::Director::getInstance();
    if (!User::shared()->getUserLoginStatus()) {
        director->replaceScene(SignUpScene::create());
    } else if (Utility::getOnGameScene()) {
        createGameScene();
    } else if (touch3dAction_ == 1) {
        createGameAction();
    } else {
        // No quick action (or one this build does not know): the games list.
        director->replaceScene(MenuScene::create(kMenuScreenGamesList));
    }
}

void SplashLayer::createGameAction() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Scene* running = director->getRunningScene();
    // Without a running scene the invalid tag stands in, so the comparison below needs no scene to
    // read from.
    const int runningTag = running ? running->getTag() : engine::Node::INVALID_TAG;
    if (Utility::getOnGameScene() || runningTag == kFriendsSceneTag || runningTag == kChallengeSceneTag) return;
    director->replaceScene(CMChallengeScene::create());
}

void SplashLayer::createGameScene() {
    // The game scene is built from the last saved state, so the player comes back to the game they
    // were in.
    engine::Director::getInstance()->replaceScene(CMGameScene::create(SavedLastStateGame::getInstance()->getLastState()));
}

// ---- replies ----

void SplashLayer::serverResponseComplete(const std::string& json, std::string successText, int tag) {
    // Each case starts the next step of the chain, so a reply that comes after the scene was
    // replaced has to stop here.
    if (leaving_) return;
    switch (tag) {
        case kRequestCheckAppDetail:
            if (store().getBoolForKey(keys::kSavedDeviceToken, false)) {
                requestForGameAndListen({}, "", kRequestGetLatestVersion);
            } else {
                // The handler is in place before the host is asked; the chain then pauses until
                // setTokenIDOfPhone is called and asks for the question version itself.
                NativeBridge::shared()->addHandler(kHostGroup, "setTokenIDOfPhone",
                                                   [this](const HostParams& params) { setTokenIDOfPhone(params); });
                NativeBridge::shared()->sendMessage("getTokenIDOfPhone");
            }
            break;
        case kRequestGetLatestVersion:
            checkLatestVersion(json);
            break;
        case kRequestGetQuestions:
            storeQuestions(json);
            break;
        case kRequestGetPartiesCandidates:
            storeCandidates(json);
            break;
        case kImageDownloadedTag:
            engine::log("recevied");
            // For a picture successText is compared with the awaited names, so it has to be the
            // candidate's number as text, as it was passed to the download.
            pictureArrived(successText);
            break;
        default:
            break;
    }
}

void SplashLayer::serverListenerResponseFaliure() {
    // The chain has stopped, so the wheel goes too; networkActivated puts it back on a restart.
    if (splash_) splash_->removeChildByTag(kIndicatorTag);
    showErrorPanel(kRespondingFailedText);
}

void SplashLayer::serverResponseError(int, std::string successText) { showErrorPanel(successText); }

void SplashLayer::showErrorPanel(const std::string& text) {
    if (!splash_) return;
    // The earlier panel is taken away first, so that repeated failures do not pile up on each
    // other.
    splash_->removeChildByTag(kErrorPanelTag);
    engine::Sprite* panel = parts::spriteNamed("QuestionBG.png");
    if (!panel) return;
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Size own = panel->getContentSize();
    // Scales the panel to a quarter of the visible height. With 1000 visible, a picture 500 high
    // gets 0.5 and shows 250 high; on a splash of 1000 its centre is 165 below the top, leaving a
    // gap of 40 above it.
    const float scale = own.height > 0 ? visible.height / 4 / own.height : 1.0f;
    panel->setScale(scale);
    panel->setOpacity(100);
    const engine::Size splashSize = splash_->getContentSize();
    panel->setPosition(splashSize.width / 2, splashSize.height - 0.66f * own.height * scale);
    // Measured after decoding, so an accented letter counts as one character and not as its bytes.
    // A text of 74 characters keeps size 40; one of 75 takes 30.
    const float fontSize = engine::decodeUtf8(text).size() > kLongErrorText ? 30.0f : 40.0f;
    if (engine::Label* label = parts::makeLabel(text, parts::kFontBlack, fontSize)) {
        // The label is a child of the panel, so its width and place are in the picture's unscaled
        // units, and the panel's scale applies to the text as well.
        label->setMaxLineWidth(own.width * 0.8f);
        label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        label->setPosition(own.width / 2, own.height / 2);
        panel->addChild(label);
    }
    splash_->addChild(panel, 1, kErrorPanelTag);

    splash_->removeChildByTag(kRetryButtonTag);
    // Queued: the tap's own menu is removed by the restart it starts.
    engine::MenuItemSprite* retry = parts::makeImageButton("Retry.png", kRetryButtonTag, [this](engine::Ref*) {
        Utility::playButtonSound();
        runAction(engine::CallFunc::create([this] { networkActivated(); }));
    });
    // Without the button picture the panel stays up alone, and the next network event is what
    // restarts the chain.
    if (!retry) return;
    auto* menu = engine::Menu::createWithItem(retry);
    // In the free band under the title, clear of the logo.
    menu->setPosition(splashSize.width / 2, 0.2f * splashSize.height);
    // The menu carries the position, so the button sits at the menu's origin.
    retry->setPosition(0, 0);
    // The menu gets the button's tag because it is the menu that is the splash's direct child, and
    // removing by that tag has to find it there.
    splash_->addChild(menu, 1, kRetryButtonTag);
}

}  // namespace caucora
