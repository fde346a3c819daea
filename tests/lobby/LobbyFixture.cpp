/*
 * Prepares a logged-in, returning player and gives the lobby tests their tools. game() and
 * gamesReply() build the JSON that answerGames() feeds to the pending request. press(), move() and
 * release() send touches through the engine's dispatcher, so a test goes the same way as a finger
 * would. The search helpers find nodes by tag or type below a given root. SetUp() must run before
 * any scene is made, since it loads the sprite sheets and sets the user.
 */
#include "LobbyFixture.hpp"

#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Scene.hpp"
#include "engine/TableView.hpp"
#include "data/CMCandidates.hpp"
#include "net/ServerListener.hpp"
#include "net/ServerRequest.hpp"

namespace testing_support {

void LobbyFixture::SetUp() {
    // The base fixture comes first, and the resource root is set before the sheets are loaded from
    // it.
    ServerFixture::SetUp();
    engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
    caucora::Utility::setResources();
    for (const char* sheet : {"CommomAll", "MenuScene", "homescreenindividual", "COMMON_IN_ALL_SCENE"}) {
        caucora::Utility::loadSpriteCache(sheet);
    }
    caucora::User* user = caucora::User::shared();
    user->setUserLoginStatus(true);
    user->setUserID("42");
    user->setUserCandidateID("3");
    // A returning player: no first-visit hints unless a test asks for them.
    caucora::Utility::setFirstTimeOnHomeScreen(false);
    caucora::Utility::setCreatingGameFirstTime(false);
    caucora::Utility::setHowToDeleteShown(false);
    caucora::Utility::setFirstTimeOnChallangeScene(false);
}

// Numbers go out as quoted strings. Texts are inserted without escaping, so they must hold no
// quotes or backslashes.
std::string LobbyFixture::game(const std::string& id, int status, int turn, int mode, const std::string& opponent,
                               const std::string& state) {
    return engine::formatString(
        R"({"game_id":"%s","game_status":"%d","game_turn_status":"%d","game_level":"1","opponent_username":"%s",)"
        R"("opponent_total_delegates":"120","fbFlagBit":"0","fbID":"","user_total_delegates":"85",)"
        R"("state_name":"%s","opponent_candidate_id":"5","game_mode":"%d"})",
        id.c_str(), status, turn, opponent.c_str(), state.c_str(), mode);
}

std::string LobbyFixture::gamesReply(const std::vector<std::string>& games) {
    std::string list;
    // Two games give "a,b", and an empty vector gives an empty array, which is still a valid list.
    for (const auto& g : games) list += (list.empty() ? "" : ",") + g;
    return envelope(1, "ok", "\"all_Games\":[" + list + "]");
}

void LobbyFixture::answerGames(const std::string& reply) {
    answerPending(caucora::kRequestGetMyGames, reply);
    // A reload need not bring a badge request with it, so this one is answered only when it is
    // pending.
    if (pendingCount(caucora::kRequestBadgeCountToZero) > 0) {
        answerPending(caucora::kRequestBadgeCountToZero, envelope(1));
    }
}

void LobbyFixture::provideCandidates(int count) {
    // The reference matters: a copy would leave the listener's own candidates as they were.
    auto& candidates = caucora::ServerListener::getInstance()->allCandidates;
    candidates.clear();
    for (int i = 0; i < count; ++i) {
        caucora::CMCandidates* candidate = caucora::CMCandidates::create();
        candidate->setCID(i + 1);
        candidate->setText("Candidate " + std::to_string(i + 1));
        candidate->setIsAvail(true);
        // Keys count from 0 and ids from 1: a count of 2 gives key "0" with id 1 and key "1" with
        // id 2.
        candidates[std::to_string(i)] = candidate;
    }
}

engine::Scene* LobbyFixture::runningScene() const { return engine::Director::getInstance()->getRunningScene(); }
engine::Scene* LobbyFixture::nextScene() const { return engine::Director::getInstance()->getNextScene(); }

// All three phases use touch id 0, which makes them one gesture; call them in the order press,
// move, release.
void LobbyFixture::press(engine::Vec2 point) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::EventTouch::Phase::Began, 0, point);
}
void LobbyFixture::move(engine::Vec2 point) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::EventTouch::Phase::Moved, 0, point);
}
void LobbyFixture::release(engine::Vec2 point) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::EventTouch::Phase::Ended, 0, point);
}
void LobbyFixture::swipe(engine::Vec2 from, engine::Vec2 to) {
    press(from);
    // One step halfway: from x 470 to 270 the move is reported at 370.
    move((from + to) / 2);
    release(to);
}

engine::Vec2 LobbyFixture::centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // Converts from the node's own space, so the point is right for nested and moved nodes too.
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Goes depth first: a child's whole subtree is searched before its next sibling, so the first
// match in that order wins when tags repeat. The root's own tag is not tested.
engine::Node* LobbyFixture::findByTag(engine::Node* root, int tag) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (child->getTag() == tag) return child;
        if (engine::Node* found = findByTag(child, tag)) return found;
    }
    return nullptr;
}

namespace {
void collectItems(engine::Node* node, std::vector<int>& tags) {
    for (engine::Node* child : node->getChildren()) {
        // Stops at a menu item, so anything nested inside one is not listed.
        if (dynamic_cast<engine::MenuItem*>(child)) {
            tags.push_back(child->getTag());
        } else {
            collectItems(child, tags);
        }
    }
}
}  // namespace

std::vector<int> LobbyFixture::pictureTags(engine::TableView* table, int row) {
    std::vector<int> tags;
    // A missing table or cell gives an empty list, the same as a row without items.
    if (engine::TableViewCell* cell = table ? table->cellAtIndex(row) : nullptr) collectItems(cell, tags);
    return tags;
}

}  // namespace testing_support
