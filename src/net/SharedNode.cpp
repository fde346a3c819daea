/*
 * Keeps a single node in a process-wide slot and routes calls from the host to it through
 * NativeBridge. Each handler looks the node up when the call arrives instead of holding a pointer,
 * so a call that comes after destroyInstance does nothing. The network handler stores the status
 * and then updates listeners or the scene on screen. The other two read an action number, check
 * the login or the scene, and then go to ServerListener or the screens.
 */
#include "net/SharedNode.hpp"

#include "app/GameSlots.hpp"
#include "app/NativeBridge.hpp"
#include "app/OverlayTags.hpp"
#include "app/SceneTags.hpp"
#include "app/ScreenSeam.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "net/RequestBody.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

// Looked up afresh at each use, since scenes change; callers must handle null.
engine::Scene* sceneOnScreen() { return engine::Director::getInstance()->getRunningScene(); }

// The host's map value as an integer; a missing or unreadable one is 0.
int intParam(const HostParams& params, const std::string& key) {
    // The 0 for a missing key matches no action handled below, so such a call takes no
    // action-specific step.
    const auto found = params.find(key);
    return found == params.end() ? 0 : engine::leadingInt(found->second);
}

}  // namespace

// The first call creates the node; later calls return the same one but still run
// registerHostCalls.
SharedNode* SharedNode::getInstance() {
    SharedNode* node = getInstanceIfExists();
    if (!node) {
        // In its slot before anything can ask for it: the host may answer at once.
        node = engine::ProcessState::adopt(kSharedNodeSlot, new SharedNode(), [](SharedNode* gone) {
            // Leaving the parent drops the parent's reference; the release after it gives back the
            // one that came from new.
            gone->removeFromParentAndCleanup(true);
            gone->release();
        });
        node->init();
        NativeBridge::shared()->addHandler("ServerListenerSelectors", "networkStatusUpdate", [](const HostParams& params) {
            if (SharedNode* node = getInstanceIfExists()) node->networkStatusUpdate(params);
        });
        // Sent only once the handler above is registered, otherwise an immediate answer would find
        // nobody to take it.
        NativeBridge::shared()->sendMessage("getNetworkStatus");
    }
    // Outside the if, so a handler missing from the bridge is put back on the next getInstance
    // call, even when the node already exists.
    registerHostCalls();
    return node;
}

SharedNode* SharedNode::getInstanceIfExists() { return engine::ProcessState::find<SharedNode>(kSharedNodeSlot); }

void SharedNode::destroyInstance() { engine::ProcessState::destroy(kSharedNodeSlot); }

void SharedNode::registerHostCalls() {
    // The bridge hands a call to the first handler registered under its name, so one
    // registration each is all it takes.
    NativeBridge* bridge = NativeBridge::shared();
    // The check keeps repeated getInstance calls from piling up handlers under the same name.
    if (!bridge->hasHandler("handlePushNotification")) {
        bridge->addHandler("SharedNode", "handlePushNotification", [](const HostParams& params) {
            if (SharedNode* node = getInstanceIfExists()) node->handlePushNotification(params);
        });
    }
    if (!bridge->hasHandler("touchOnIcon")) {
        bridge->addHandler("SharedNode", "touchOnIcon", [](const HostParams& params) {
            if (SharedNode* node = getInstanceIfExists()) node->touchOnIcon(params);
        });
    }
}

void SharedNode::updateUserItemsLeft(const std::string& item, int count, int plusminus) {
    ServerListener* listener = ServerListener::getInstance();
    listener->setShowWaitingScreen(false);
    // The data travels in the body here and the field map stays empty, the reverse of the
    // badge-count request below.
    listener->requestForGame({}, userPowersBody(User::shared()->getUserID(), item, count, plusminus),
                             kRequestUpdateUserPowers);
}

void SharedNode::networkStatusUpdate(const HostParams& params) {
    const auto found = params.find("Connection");
    if (found == params.end()) {
        engine::log("networkStatusUpdate without \"Connection\": ignored");
        return;
    }
    // Stored before the event goes out, so a listener that asks getNetworkStatus already sees the
    // new value.
    networkStatus_ = engine::Value(found->second).asBool();
    engine::log("Network Status Changed %d", networkStatus_ ? 1 : 0);
    if (networkStatus_) {
        // Dispatched only when the status is online; going offline sends no event and just shows
        // the pop-up.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kNetworkStatusEvent);
        // Read again: a listener may have switched scenes.
        if (engine::Scene* scene = sceneOnScreen()) scene->removeChildByTag(kNetworkFailurePopUpTag);
        return;
    }
    if (engine::Scene* scene = sceneOnScreen()) screens().showNetworkFailure(*scene);
}

void SharedNode::handlePushNotification(const HostParams& params) {
    // Comes before every check, so the notification is cleared even when the action is out of
    // range or another scene is showing.
    NativeBridge::shared()->sendMessage("clearNotification");
    const int action = intParam(params, "action");
    // A missing action reads as 0 and stops here, as does 5; 1 to 4 go on.
    if (action < 1 || action > 4) return;
    engine::Scene* scene = sceneOnScreen();
    if (!scene || scene->getTag() != kMenuSceneTag) return;
    ServerListener::getInstance()->requestForGame({{"User_ID", User::shared()->getUserID()}}, "",
                                                  kRequestBadgeCountToZero);
    screens().showGamesListAgainIfShown();
}

void SharedNode::touchOnIcon(const HostParams& params) {
    if (!User::shared()->getUserLoginStatus()) return;
    if (intParam(params, "action") != 1 || Utility::getOnGameScene()) return;
    engine::Scene* scene = sceneOnScreen();
    // Without a scene the tag is INVALID_TAG, so a missing scene does not by itself stop the call,
    // unlike in handlePushNotification.
    const int sceneTag = scene ? scene->getTag() : engine::Node::INVALID_TAG;
    if (sceneTag == kFriendsSceneTag || sceneTag == kChallengeSceneTag) return;
    screens().openChallengeScreen();
}

}  // namespace caucora
