/*
 * Fetches the player's Facebook friends and starts a game against the one picked. Entering builds
 * the panel and asks the host for the Facebook data; sendAccessToken() turns the answer into a
 * server request, readFriends() turns the reply into records, and the table builds its rows from
 * them. A friend's position in friends_ is at once the tag of the picture, the value of
 * selectedFriend_ and the index used on Start, so these must stay in step.
 */
#include "lobby/GameWithFriendLayer.hpp"

#include <cmath>

#include "account/RespondingFailed.hpp"
#include "app/NativeBridge.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Actions.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "engine/UserDefault.hpp"
#include "game/MapScene.hpp"
#include "lobby/AllFriends.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/CandidateGrid.hpp"
#include "lobby/LobbyUi.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

// The opacity doubles as state: createRowCell() gives it to friends who cannot play, and
// menuCallBack() ignores a tap on a picture with exactly this value.
constexpr std::uint8_t kDimmed = 100;

// A button of the "CommonButton.png" frame with a white "Lato-Bold.ttf" 40 title (tag 3000).
engine::MenuItemSprite* commonButton(const std::string& title, int tag, lobby::ButtonCallback callback) {
    engine::MenuItemSprite* button = lobby::createFrameButton("CommonButton.png", tag, std::move(callback));
    if (!button) return nullptr;
    if (engine::Label* label = lobby::createLabel(title, "Lato-Bold.ttf", 40)) {
        label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(label, 1, GameWithFriendLayer::kButtonTitleTag);
    }
    return button;
}

// A stand-in for a picture that cannot be made: the round frame with a turning spinner.
engine::Node* waitingPicture() {
    engine::Sprite* frame = Utility::getSpriteFromCache("clip.png");
    if (!frame) return nullptr;
    const engine::Size size = frame->getContentSize();
    for (const char* file : {"CircularIndicatorBg.png", "CirclularIndicator.png"}) {
        engine::Sprite* part = engine::Sprite::create(file);
        // A part without a size is skipped, because the scale below divides by it.
        if (!part || part->getContentSize().width <= 0 || part->getContentSize().height <= 0) continue;
        // Stretches the part to the frame: a 60 by 60 part in a 120 by 90 frame is scaled by 2 and
        // 1.5.
        part->setScale(size.width / part->getContentSize().width, size.height / part->getContentSize().height);
        part->setPosition(size.width / 2, size.height / 2);
        if (std::string(file) == "CirclularIndicator.png") {
            part->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        }
        frame->addChild(part);
    }
    return frame;
}

}  // namespace

GameWithFriendLayer* GameWithFriendLayer::create(const engine::ValueMap& gameMap) {
    return engine::createAutoreleased<GameWithFriendLayer>(gameMap);
}

GameWithFriendLayer::~GameWithFriendLayer() = default;

bool GameWithFriendLayer::init(const engine::ValueMap& gameMap) {
    if (!CMLayerParent::init()) return false;
    gameMap_ = gameMap;
    selectedFriend_ = -1;
    friendChosen_ = false;
    background_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    addChild(background_);
    // The marker has no parent until a friend is chosen, so the reference held by marker_ has to
    // keep it alive.
    marker_ = Utility::getSpriteFromCache("SelectCandidate.png");
    return true;
}

void GameWithFriendLayer::onEnter() {
    CMLayerParent::onEnter();
    if (built_) return;
    built_ = true;
    // The panel must exist before the friends arrive, since createTable() does nothing without it.
    build();
    NativeBridge* bridge = NativeBridge::shared();
    // Registered before the message goes out, so that an answer given at once finds its handler.
    // The lambda holds this layer's pointer, which is why onExit() removes the group.
    bridge->addHandler(kHostGroup, "sendAccessToken", [this](const HostParams& facebook) { sendAccessToken(facebook); });
    bridge->sendMessage("facebookAccessToken");
}

void GameWithFriendLayer::onExit() {
    NativeBridge::shared()->removeGroup(kHostGroup);
    friends_.clear();
    stopListening();
    CMLayerParent::onExit();
}

void GameWithFriendLayer::build() {
    engine::LayerColor* bar = lobby::addTitleBar(background_, engine::Color4B(230, 21, 0, 255), "Select Friend");
    engine::Label* prompt = lobby::addPrompt(background_, bar);
    // This sprite is only measured: its height is needed to place the panel before the panel is
    // made.
    engine::Sprite* probe = Utility::getSpriteFromCache("CharacterBackGroung.png");
    if (!prompt || !probe) return;
    const float promptHeight = prompt->getContentSize().height;
    const float panelHeight = probe->getContentSize().height;
    // The panel's centre lies one prompt height and half a panel below the prompt: with the prompt
    // at 800 and 40 high and a panel 600 high, that is 800 - (40 + 300) = 460.
    const engine::Vec2 at(background_->getContentSize().width / 2,
                          prompt->getPositionY() - (promptHeight + panelHeight / 2));
    panel_ = lobby::addGridPanel(background_, at, 1.0f, kPanelTag, kMoreArrowTag, kMoreLabelTag).panel;
    // Hidden until the number of friends is known; readFriends() then decides.
    visibleState(false);

    auto callback = [this](engine::Ref* sender) { menuCallBack(sender); };
    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    if (engine::MenuItemSprite* start = commonButton("Start", kStartTag, callback); start && panel_) {
        start->setPosition(panel_->getPositionX(),
                           panel_->getPositionY() - (panelHeight / 2 + start->getContentSize().height));
        menu->addChild(start);
    }
    if (engine::MenuItemSprite* back = lobby::createFrameButton("Back.png", kBackTag, callback)) {
        back->setPosition(back->getContentSize().width, bar->getPositionY() + bar->getContentSize().height / 2);
        menu->addChild(back);
    }
    background_->addChild(menu, 1);
}

void GameWithFriendLayer::visibleState(bool visible) {
    if (!panel_) return;
    if (engine::Node* arrow = panel_->getChildByTag(kMoreArrowTag)) arrow->setVisible(visible);
    if (engine::Node* more = panel_->getChildByTag(kMoreLabelTag)) more->setVisible(visible);
}

// ---- the friends ----

void GameWithFriendLayer::sendAccessToken(const HostParams& facebook) {
    // at() throws for a key that is not there, so count() is asked first.
    const std::string facebookId = facebook.count("id") ? facebook.at("id") : "";
    User* user = User::shared();
    user->setUserLoginWithFacebook(true);
    user->setUserFacebookId(facebookId);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(keys::kFacebookId, facebookId);
    store->setBoolForKey(keys::kLoginWithFacebook, true);

    engine::ValueMap values;
    for (const auto& [key, value] : facebook) values[key] = value;
    // Written after the host's pairs, so the user's id and the choices from gameMap_ replace a
    // host entry with the same key.
    values["User_ID"] = user->getUserID();
    for (const char* key : {"Candidate_ID", "game_mode"}) {
        auto found = gameMap_.find(key);
        if (found != gameMap_.end()) values[key] = found->second;
    }
    requestForRegisterAndListen(values, kRequestFacebookFriendsOfUser);
}

void GameWithFriendLayer::readFriends(const std::string& json) {
    rapidjson::Document document;
    // A reply that cannot be read leaves the present friends and the choice untouched.
    if (!ServerListener::readReply(json, document)) {
        engine::log("Parser Error");
        return;
    }
    // A second answer replaces the first instead of listing everyone twice.
    friends_.clear();
    // The choice is a position in the old list and loses its meaning with it; createRowCell()
    // makes a new one while the rows are built.
    selectedFriend_ = -1;
    friendChosen_ = false;
    if (const rapidjson::Value* list = json::findArray(document, "FBFriends")) {
        for (const rapidjson::Value& item : list->GetArray()) {
            if (!item.IsObject()) continue;
            engine::RefPtr<AllFriends> record = AllFriends::create();
            // The index tags the picture and picks the friend out of the list on Start, so it
            // counts only the friends kept: a skipped element must not shift the choice.
            record->setIndex(static_cast<int>(friends_.size()));
            record->setFacebookID(json::readString(item, "facebook_id"));
            record->setFriendName(json::readString(item, "username"));
            record->setIsAvailForGame(engine::leadingInt(json::readString(item, "availForGame")) != 0);
            record->setCandidateId(json::readString(item, "candidate_id"));
            record->setCandidateName(json::readString(item, "candidate_name"));
            friends_.push_back(record);
        }
    }
    // A row takes 0.33 of the panel's height and holds three pictures, so nine fit and the arrow
    // and label appear from the tenth friend on.
    visibleState(friends_.size() > 9);
    createTable();
}

void GameWithFriendLayer::createTable() {
    if (!panel_) return;
    // A later reply refills the table already in the panel; adding another would lay one over the
    // other.
    if (tableView_) {
        tableView_->reloadData();
        return;
    }
    const engine::Size panel = panel_->getContentSize();
    float arrowHeight = 0;
    if (engine::Node* arrow = panel_->getChildByTag(kMoreArrowTag)) {
        arrowHeight = arrow->getContentSize().height * arrow->getScaleY();
    }
    // The table gives up half of the arrow's drawn height: a panel drawn 600 high with an arrow
    // drawn 40 high leaves 580. The position set below lines its upper edge up with the panel's,
    // so the gap is at the bottom.
    const engine::Size size(std::floor(panel.width * panel_->getScaleX()),
                            std::floor(panel.height * panel_->getScaleY() - arrowHeight / 2));
    tableView_ = lobby::makeGridTable(this, this, size);
    tableView_->setPosition((panel.width - size.width) / 2, panel.height - size.height);
    panel_->addChild(tableView_, 2);
}

engine::Size GameWithFriendLayer::rowSize() const {
    if (!panel_) return {};
    const engine::Size panel = panel_->getContentSize();
    return {panel.width * panel_->getScaleX(), panel.height * panel_->getScaleY() * 0.33f};
}

int GameWithFriendLayer::numberOfCellsInTableView(engine::TableView*) {
    return lobby::rowsForPictures(static_cast<int>(friends_.size()));
}

engine::Size GameWithFriendLayer::tableCellSizeForIndex(engine::TableView*, int) { return rowSize(); }

engine::TableViewCell* GameWithFriendLayer::tableCellAtIndex(engine::TableView* table, int idx) {
    return lobby::cellHoldingRow(table, createRowForTable(idx, rowSize()));
}

engine::Node* GameWithFriendLayer::createRowForTable(int row, const engine::Size& size) {
    return lobby::pictureRow(row, static_cast<int>(friends_.size()), size, [this](int index, engine::Node* rowNode, int factor) {
        createRowCell(*friends_[static_cast<std::size_t>(index)], rowNode, factor);
    });
}

void GameWithFriendLayer::createRowCell(AllFriends& friendRecord, engine::Node* row, int factor) {
    engine::Node* picture = Utility::getCandidateImageFromFile(friendRecord.getCandidateId());
    if (!picture) picture = waitingPicture();
    // The picture carries the friend's index as its tag, which the marker test below and
    // menuCallBack() read back.
    lobby::GridPicture made = lobby::addGridPicture(row, picture, friendRecord.getIndex(), factor, 0.85f,
                                                    [this](engine::Ref* sender) { menuCallBack(sender); });
    if (!made.item) return;
    made.item->setOpacity(friendRecord.getIsAvailForGame() ? 255 : kDimmed);
    // Cells are built again on a reload or when their row scrolls back into view, so the marker
    // has to move to the chosen friend's new picture.
    if (made.item->getTag() == selectedFriend_) lobby::placeMarker(marker_.get(), made.item, false);
    lobby::addGridName(row, made, factor, friendRecord.getFriendName(), 25,
                       made.item->getContentSize().width * made.clip->getScaleX());
    // The automatic choice happens while rows are built: if friend 0 is dimmed and friends 1 and 2
    // are available, 1 is chosen and friendChosen_ then keeps 2 from taking over. While the rows
    // built so far hold only dimmed friends, nothing is chosen.
    if (friendRecord.getIsAvailForGame() && !friendChosen_) choose(made.item, friendRecord.getIndex());
}

// Taps and the automatic choice both come through here, so that marker, flag and index change
// together.
void GameWithFriendLayer::choose(engine::Node* picture, int index) {
    lobby::placeMarker(marker_.get(), picture, false);
    friendChosen_ = true;
    selectedFriend_ = index;
}

// ---- input and replies ----

void GameWithFriendLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    // Pictures are recognised before the tags are compared, because their tags are list positions:
    // the friend at position 1002 would otherwise pass for the Start button.
    if (lobby::isGridPicture(sender)) {
        if (node->getOpacity() == kDimmed) return;
        choose(node, node->getTag());
        return;
    }
    if (node->getTag() == kBackTag) {
        engine::Director::getInstance()->replaceScene(CMChallengeScene::create());
    } else if (node->getTag() == kStartTag) {
        // onExit() empties friends_ without resetting the choice, so the flag alone does not prove
        // that the index is still within the list.
        if (!friendChosen_ || selectedFriend_ < 0 || selectedFriend_ >= static_cast<int>(friends_.size())) {
            engine::messageBox("No Friend Selected", "Important Notice");
            return;
        }
        // Written into the kept map, so pressing Start again with another friend replaces the
        // earlier id while the create-game choices stay.
        gameMap_["id"] = friends_[static_cast<std::size_t>(selectedFriend_)]->getFacebookID();
        requestForGameAndListen(gameMap_, "", kRequestCreateGame);
    }
}

void GameWithFriendLayer::serverResponseComplete(const std::string& json, std::string, int tag) {
    if (tag == kRequestFacebookFriendsOfUser) {
        readFriends(json);
    } else if (tag == kRequestCreateGame) {
        // The reply has to be stored before the map scene is made, as create() is given nothing of
        // it.
        Utility::setMapData(json);
        engine::Director::getInstance()->replaceScene(MapScene::create());
    }
}

void GameWithFriendLayer::didFinishTutorial() { lobby::removeHint(); }

void GameWithFriendLayer::serverListenerResponseFaliure() { showRespondingFailed(); }

}  // namespace caucora
