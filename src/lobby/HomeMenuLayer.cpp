// The games list: lifecycle, the model built from the server's reply, requests and replies.
// The rows, swipes and the pull to refresh are in HomeMenuLayerRows.cpp.
#include "lobby/HomeMenuLayer.hpp"

#include <utility>

#include "account/PopUpLayer.hpp"
#include "account/RespondingFailed.hpp"
#include "app/Config.hpp"
#include "app/NativeBridge.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/CMCurrentGameData.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "engine/UserDefault.hpp"
#include "game/MapScene.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/CMRunningGames.hpp"
#include "lobby/CMSectionObject.hpp"
#include "lobby/CMTableData.hpp"
#include "lobby/LobbyUi.hpp"
#include "lobby/UIMenuLayer.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"
#include "net/ServerRequest.hpp"
#include "net/SharedNode.hpp"

namespace caucora {

HomeMenuLayer* HomeMenuLayer::create() { return engine::createAutoreleased<HomeMenuLayer>(); }

HomeMenuLayer::~HomeMenuLayer() = default;

bool HomeMenuLayer::init() {
    if (!CMLayerParent::init()) return false;
    skipFirstScroll_ = true;
    return true;
}

// Has to be called before the layer is entered for the header to hang from the tab bar's top bar,
// because buildHeader() reads it then. Without a tab bar the header starts at the top of the
// visible area.
void HomeMenuLayer::setTabBar(UIMenuLayer* tabBar) { tabBar_ = tabBar; }

void HomeMenuLayer::onEnter() {
    CMLayerParent::onEnter();
    slideDistance_ = 0;
    buildHeader();
    networkListener_ = getEventDispatcher()->addCustomEventListener(
        SharedNode::kNetworkStatusEvent, [this](engine::EventCustom*) {
            // Reading the flag also clears it, so one missed load is made up for once, however
            // many status events follow. If the event finds the network still down,
            // callWhenVisible() sets the flag again.
            if (std::exchange(reloadWhenNetworkReturns_, false)) callWhenVisible();
        });
    callWhenVisible();
}

void HomeMenuLayer::onExit() {
    // The listener's lambda holds this layer's pointer, so it must not stay registered once the
    // layer has left the screen.
    if (networkListener_) {
        getEventDispatcher()->removeEventListener(networkListener_);
        networkListener_ = nullptr;
    }
    yourTurn_.clear();
    theirTurn_.clear();
    completed_.clear();
    entries_.clear();
    stopListening();
    lobby::removeHintOf(this, this);
    CMLayerParent::onExit();
}

void HomeMenuLayer::buildHeader() {
    // The header is built on each entry, so the one from an earlier entry has to go first or the
    // two would overlap.
    if (header_) {
        header_->removeFromParentAndCleanup(true);
        header_ = nullptr;
    }
    const engine::Size visible = Utility::getVisibleSize();
    engine::Vec2 topBarOrigin(0, visible.height);
    if (tabBar_ && tabBar_->getTopBar()) topBarOrigin = tabBar_->getTopBar()->getPosition();

    header_ = engine::LayerColor::create(engine::Color4B(250, 218, 170, 255), visible.width, 0.2f * visible.height);
    const engine::Size header = header_->getContentSize();
    // The header hangs below the origin: with a visible height of 1000 and no top bar it is 200
    // high and its y is 1000 - 200 = 800.
    header_->setPosition(topBarOrigin.x, topBarOrigin.y - header.height);
    addChild(header_, 0, kHeaderTag);

    if (engine::Sprite* logo = engine::Sprite::create("LOGO.png")) {
        logo->setScaleX(0.6f);
        logo->setScaleY(header.height / logo->getContentSize().height);
        logo->setOpacity(150);
        logo->setPosition(header.width / 2, header.height / 2);
        header_->addChild(logo);
    }

    engine::Sprite* normal = Utility::getSpriteFromCache("CreateGame.png");
    engine::Sprite* pressed = Utility::createSelectedSprite(Utility::getSpriteFromCache("CreateGame.png"));
    if (!normal || !pressed) return;
    auto* button =
        engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { menuCallBack(sender); });
    button->setTag(kCreateGameTag);
    // The empty name is part of how this button is recognised: menuCallBack() wants both the tag
    // and an empty name.
    button->setName("");
    button->setPosition(header.width / 2, header.height / 2);
    auto* menu = engine::Menu::createWithItem(button);
    menu->setPosition(0, 0);
    header_->addChild(menu, 1, kCreateGameMenuTag);
}

void HomeMenuLayer::callWhenVisible() {
    NativeBridge::shared()->sendMessage("clearNotification");
    ServerListener* server = ServerListener::getInstance();
    const std::string userId = User::shared()->getUserID();
    // The channel drops what is sent offline: the list loads again when the network is back.
    reloadWhenNetworkReturns_ = !SharedNode::getInstance()->getNetworkStatus();
    requestForGameAndListen({{"User_ID", userId}}, "", kRequestGetMyGames);
    server->requestForGame({{"User_ID", userId}}, "", kRequestBadgeCountToZero);
}

// ---- model ----

void HomeMenuLayer::saveAllGames(const std::string& reply) {
    // This and the checks below return before anything is cleared, so an empty or unreadable
    // reply, or one without "all_Games", leaves the games already held in place.
    if (reply.empty()) return;
    rapidjson::Document document;
    const rapidjson::Value* games = nullptr;
    if (ServerListener::readReply(reply, document)) games = json::findArray(document, "all_Games");
    if (!games) {
        engine::log("Parser Error");
        return;
    }
    yourTurn_.clear();
    theirTurn_.clear();
    completed_.clear();
    int index = 0;
    for (const rapidjson::Value& item : games->GetArray()) {
        // Counts skipped elements too, so the index is the place in the reply, not in a list: if
        // the second of three elements is not an object, the games kept get 0 and 2.
        const int position = index++;
        if (!item.IsObject()) continue;
        const auto text = [&item](const char* key) { return json::readString(item, key); };
        const auto number = [&text](const char* key) { return engine::leadingInt(text(key)); };
        engine::RefPtr<CMRunningGames> game = CMRunningGames::create();
        game->setIndex(position);
        game->setGameId(text("game_id"));
        game->setGamestatus(number("game_status"));
        game->setCurrentllyTurn(number("game_turn_status"));
        game->setCurrentLevel(text("game_level"));
        game->setOponentName(text("opponent_username"));
        game->setOponentTotalScore(number("opponent_total_delegates"));
        game->setOponetLoginWithFb(number("fbFlagBit"));
        game->setOponetFbId(text("fbID"));
        game->setUserTotalScore(number("user_total_delegates"));
        game->setStateName(text("state_name"));
        game->setCandidateId(text("opponent_candidate_id"));
        game->setGameMode(number("game_mode"));

        // A completed game is filed without a look at whose turn it is; a game in progress goes by
        // the turn. With another status or turn the game joins none of the lists and gets no row.
        if (game->getGamestatus() == kGameStatusCompleted) {
            completed_.push_back(game);
        } else if (game->getGamestatus() == kGameStatusInProgress && game->getCurrentllyTurn() == kTurnUser) {
            yourTurn_.push_back(game);
        } else if (game->getGamestatus() == kGameStatusInProgress && game->getCurrentllyTurn() == kTurnOpponent) {
            theirTurn_.push_back(game);
        }
    }
}

void HomeMenuLayer::createHeader(const std::string& title) {
    CMSectionObject* section = CMSectionObject::create();
    section->setValue(title);
    addSectionToCell(section, kSectionTypeTitle);
}

// The object is a CMSectionObject for a title row and a CMRunningGames for a game row;
// checkToDeleteOrReplay() relies on that difference when it casts.
void HomeMenuLayer::addSectionToCell(engine::Ref* object, int sectionType) {
    CMTableData* entry = CMTableData::create();
    entry->setIsSection(sectionType == kSectionTypeTitle);
    entry->setSectionType(sectionType);
    entry->setCellObject(object);
    entry->setIsOptionVisible(false);
    entries_.emplace_back(entry);
}

// Flattens the three lists into entries_, where titles take up rows as well. Two games in "Your
// Turn", none in "Their Turn" and one completed give title, game, game, title, game, so the
// completed game has row index 4. An empty list gets no title.
void HomeMenuLayer::createSequenceOfCell() {
    const struct {
        const std::vector<engine::RefPtr<CMRunningGames>>& games;
        const char* title;
    } sections[] = {{yourTurn_, "Your Turn"}, {theirTurn_, "Their Turn"}, {completed_, "Games Completed"}};
    for (const auto& section : sections) {
        if (section.games.empty()) continue;
        createHeader(section.title);
        for (const auto& game : section.games) addSectionToCell(game.get(), kSectionTypeGame);
    }
}

void HomeMenuLayer::showAllGames() {
    entries_.clear();
    createSequenceOfCell();
    // With nothing to list no table is made, but one that already exists must reload, or its old
    // rows would outlast the entries behind them.
    if (entries_.empty()) {
        if (refreshArrow_) refreshArrow_->setVisible(false);
        if (tableView_) tableView_->reloadData();
        return;
    }
    if (tableView_) {
        tableView_->reloadData();
    } else {
        createTable();
    }
    placeRefreshArrow();
    if (refreshArmed_ && tableView_) {
        // Cleared at once so that the list slides back only once per armed refresh. The slide adds
        // the arrow's height to the offset: from y = -560 with an arrow 60 high it ends at -500.
        refreshArmed_ = false;
        const engine::Vec2 offset = tableView_->getContentOffset();
        const float arrowHeight = refreshArrow_ ? refreshArrow_->getContentSize().height : 0;
        tableView_->setContentOffsetInDuration(engine::Vec2(0, offset.y + arrowHeight), 0.2f);
    }
}

// Gives null for an index outside the list, so callers have to test the result before using it.
CMTableData* HomeMenuLayer::entryAt(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(entries_.size())) return nullptr;
    return entries_[static_cast<std::size_t>(idx)].get();
}

// ---- input ----

void HomeMenuLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    // Row buttons are tagged with their row's index and named after their text, so a list
    // of a thousand rows cannot pass for the Create Game button.
    if (node->getTag() == kCreateGameTag && node->getName().empty()) {
        // With this flag off, showHintsOrVotingOffer() passes over the new-player hint.
        Utility::setCreatingGameFirstTime(false);
        shareContentToFB();
        engine::Director::getInstance()->replaceScene(CMChallengeScene::create());
        return;
    }
    checkToDeleteOrReplay(node->getTag(), node->getName());
}

// Concede and rematch send the same three fields and differ only in the kind. The cast is not
// checked, so the kind has to be a ServerRequest value.
void HomeMenuLayer::sendGameRequest(int kind, const CMRunningGames& game) {
    requestForGameAndListen({{"User_ID", User::shared()->getUserID()},
                             {"Game_ID", game.getGameId()},
                             {"game_mode", engine::formatString("%i", game.getGameMode())}},
                            "", static_cast<ServerRequest>(kind));
}

void HomeMenuLayer::checkToDeleteOrReplay(int index, const std::string& name) {
    CMTableData* entry = entryAt(index);
    // A title row holds no game, so the cast gives null for it just as a row index outside the
    // list gives no entry; in both cases nothing is sent.
    auto* game = entry ? dynamic_cast<CMRunningGames*>(entry->getCellObject()) : nullptr;
    if (!game) return;
    // The name compared is the text on the row's button, so a change to that wording has to be
    // made here as well or the tap does nothing.
    if (name == "Concede") {
        sendGameRequest(kRequestDeleteGame, *game);
    } else if (name == "Rematch") {
        sendGameRequest(kRequestReplayGame, *game);
    }
}

void HomeMenuLayer::shareContentToFB() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (!User::shared()->getUserLoginWithFacebook() || store->getBoolForKey(keys::kAdvPostOnFacebook, false)) return;
    // Stored before the post is sent, so the next press of Create Game finds it set and returns
    // above. Whether the post succeeded is not looked at, and it is not repeated.
    store->setBoolForKey(keys::kAdvPostOnFacebook, true);
    NativeBridge::shared()->sendMessage(
        "facebookPost",
        {{"appName", "Caucora Democratic Primary"},
         {"postMessage", "I have decided to run for President and seek the Democratic Nomination in Caucora!"},
         {"appLink", config::kStorePageLink},
         {"appIcon", config::serverBaseUrl() + "/assets/app_logo/Democratic.png"}});
}

// Asks for the games list as callWhenVisible() does, but leaves the notifications, the badge count
// and reloadWhenNetworkReturns_ alone. The waiting screen is switched off first so that the
// setting is in place when the request goes out.
void HomeMenuLayer::tempfunction() {
    ServerListener* server = ServerListener::getInstance();
    server->setShowWaitingScreen(false);
    requestForGameAndListen({{"User_ID", User::shared()->getUserID()}}, "", kRequestGetMyGames);
}

// ---- replies ----

void HomeMenuLayer::serverResponseComplete(const std::string& json, std::string, int tag) {
    switch (tag) {
        case kRequestGetMyGames:
            // The order counts: showAllGames() builds its rows from the lists filled here, and the
            // swipe hint that may follow needs to know whether there are rows.
            saveAllGames(json);
            showAllGames();
            showHintsOrVotingOffer();
            break;
        case kRequestPlayYourGame:
        case kRequestReplayGame: {
            Utility::setMapData(json);
            const int mode = CMCurrentGameData::shared()->getGameMode();
            // Other modes leave the player on the games list.
            if (mode == 1 || mode == 2) engine::Director::getInstance()->replaceScene(MapScene::create());
            break;
        }
        case kRequestDeleteGame: {
            // The lists are not edited here: the conceded game keeps its row until the fresh list
            // arrives, or until serverResponseError() clears the rows because no games are left.
            requestForGameAndListen({{"User_ID", User::shared()->getUserID()}}, "", kRequestGetMyGames);
            break;
        }
        case kImageDownloadedTag:
            // Reloading builds the cells again, which gives them the chance to use the picture
            // that has arrived.
            if (tableView_) tableView_->reloadData();
            break;
        default:
            break;
    }
}

// While the first-time flag is on, at most one hint is shown and the voting offer has to wait.
// Here the flag goes off only together with the swipe hint, which needs at least one row to swipe.
void HomeMenuLayer::showHintsOrVotingOffer() {
    if (Utility::getFirstTimeOnHomeScreen()) {
        if (Utility::getCreatingGameFirstTime()) {
            lobby::showHint(this, {kNewPlayerHint});
        } else if (Utility::getHowToDeleteShown() && !entries_.empty()) {
            lobby::showHint(this, {kSwipeHint});
            Utility::setHowToDeleteShown(false);
            Utility::setFirstTimeOnHomeScreen(false);
        }
        return;
    }
    if (Utility::getSuperTuesdayPlayedCount() < 2) return;
    // The count starts again before the checks below, so an offer that is held back also uses up
    // its turn and the next one needs two more.
    Utility::resetSuperTuesdayPlayedCount();
    if (!Utility::getVotingPopUpShowInFuture() || !tabBar_) return;
    if (PopUpLayer* offer = PopUpLayer::create(kPopUpVoting)) tabBar_->addChild(offer, 100);
}

void HomeMenuLayer::serverListenerResponseFaliure() {
    showRespondingFailed();
    // Makes the next network status event load the list again, through the listener set in
    // onEnter().
    reloadWhenNetworkReturns_ = true;
}

void HomeMenuLayer::serverResponseError(int tag, std::string) {
    // A failure of another request says nothing about which games exist, so the rows stay.
    if (tag != kRequestGetMyGames) return;
    // The server has no games for the player: rows still listed (a game just conceded) are
    // gone, and a tap must not open them.
    yourTurn_.clear();
    theirTurn_.clear();
    completed_.clear();
    // With the three lists empty this empties entries_ too, so entryAt() returns null for every
    // index.
    showAllGames();
    // A player without games gets this error in place of a list, so the new-player hint has to be
    // offered here as well as in showHintsOrVotingOffer().
    if (Utility::getFirstTimeOnHomeScreen() && Utility::getCreatingGameFirstTime()) {
        lobby::showHint(this, {kNewPlayerHint});
    }
}

void HomeMenuLayer::didFinishTutorial() { lobby::removeHint(); }

}  // namespace caucora
