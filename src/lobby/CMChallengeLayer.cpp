/*
 * Lets the player set up a new game by choosing a candidate, an opponent and a mode, then starts
 * it. The layout is built on first entry, and taps on buttons and candidate pictures all arrive in
 * menuCallBack, which updates the selected values that playNow turns into request fields. A random
 * opponent is requested from the server here, while a friend game passes the fields on to
 * GameWithFriendScene. Choosing Friends without a Facebook login takes a detour through the host
 * and the server before the choice takes effect. Replies come back through serverResponseComplete,
 * told apart by their request tag.
 */
#include "lobby/CMChallengeLayer.hpp"

#include <algorithm>

#include <cmath>

#include "account/RespondingFailed.hpp"
#include "app/NativeBridge.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Actions.hpp"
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
#include "data/CMCandidates.hpp"
#include "lobby/CandidateGrid.hpp"
#include "lobby/GameWithFriendScene.hpp"
#include "lobby/LobbyUi.hpp"
#include "lobby/MenuScene.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

const engine::Color4B kNavy(0, 48, 66, 255);
const engine::Color3B kChosen{14, 136, 103};
// The same colour as kNavy, so freshly made choice buttons already look unchosen and onEnter has
// to paint just the two selected ones.
const engine::Color3B kNotChosen{0, 48, 66};

int candidateCount() { return static_cast<int>(ServerListener::getInstance()->allCandidates.size()); }

// Candidates are keyed by their index as decimal text, so index 7 looks up "7". Uses find rather
// than the subscript operator, so a missing index gives null and does not add an empty entry that
// candidateCount would then count.
CMCandidates* candidateAt(int index) {
    auto& candidates = ServerListener::getInstance()->allCandidates;
    auto found = candidates.find(std::to_string(index));
    return found == candidates.end() ? nullptr : found->second.get();
}

}  // namespace

CMChallengeLayer* CMChallengeLayer::create() { return engine::createAutoreleased<CMChallengeLayer>(); }

CMChallengeLayer::~CMChallengeLayer() = default;

bool CMChallengeLayer::init() {
    if (!CMLayerParent::init()) return false;
    background_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    addChild(background_);
    selectedMode_ = kFullPrimaryTag;
    selectedOpponent_ = kRandomTag;
    // The player's own candidate starts out selected; createRowCell puts the marker on it when its
    // row is made.
    selectedCandidate_ = engine::leadingInt(User::shared()->getUserCandidateID());
    // One marker sprite serves the whole grid and is moved from picture to picture.
    marker_ = Utility::getSpriteFromCache("SelectCandidate.png");
    return true;
}

void CMChallengeLayer::onEnter() {
    CMLayerParent::onEnter();
    // The page is built once; entering it again keeps the existing nodes and choices.
    if (built_) return;
    built_ = true;
    // The order matters. addSelectionMode creates opponentLabel_, which buildTop measures against
    // to size the panel, and removeIfLess and createTable both work on that panel.
    addSelectionMode();
    buildTop();
    removeIfLess(candidateCount() < 11);
    createTable();
    setMenuItemSpriteFrame(kChosen, selectedMode_ == kFullPrimaryTag ? fullPrimary_ : superTuesday_);
    setMenuItemSpriteFrame(kChosen, selectedOpponent_ == kRandomTag ? random_ : friends_);
    // The first hint waits 0.3 seconds after the page is entered, and hint() checks the flag again
    // when it runs.
    if (Utility::getFirstTimeOnChallangeScene()) {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                           engine::CallFunc::create([this] { addTutorial(); })));
    }
}

void CMChallengeLayer::onExit() {
    // The host handler captures this layer, so it is removed before the layer leaves the scene; a
    // login answer arriving later must not reach it.
    NativeBridge::shared()->removeGroup(kHostGroup);
    // Leaving the page ends the first visit, and with it the hints.
    Utility::setFirstTimeOnChallangeScene(false);
    stopListening();
    CMLayerParent::onExit();
}

// ---- layout ----

void CMChallengeLayer::addSelectionMode() {
    // Stacks the controls from the bottom up, each placed from the one below. With a visible
    // height of 1000 and labels 20 high, buttons are 70 high: Play Now centres at 42, the mode
    // buttons at 122, their label at 169, the opponent buttons at 216 and their label at 263.
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Size page = background_->getContentSize();
    // All five buttons share this callback, and menuCallBack tells them apart by tag.
    auto callback = [this](engine::Ref* sender) { menuCallBack(sender); };

    const engine::Size wide(page.width * 0.9f, 0.07f * visible.height);
    engine::MenuItemSprite* playNow =
        lobby::createLayerButton(kNavy, engine::Color4B(14, 136, 103, 255), wide, "Play Now", kPlayNowTag, callback);
    auto* playMenu = engine::Menu::createWithItem(playNow);
    playMenu->setPosition(page.width / 2, 0.6f * wide.height);
    background_->addChild(playMenu);
    playNowMenu_ = playMenu;

    const engine::Size half(page.width * 0.4f, 0.07f * visible.height);
    fullPrimary_ = lobby::createLayerButton(kNavy, kNavy, half, "Full Primary", kFullPrimaryTag, callback);
    superTuesday_ = lobby::createLayerButton(kNavy, kNavy, half, "Super Tuesday", kSuperTuesdayTag, callback);
    engine::Label* modeLabel = lobby::createLabel("Game Mode", "OpenSans-Regular.ttf", 20, engine::Color3B::BLACK);
    // A label that could not be made counts as height 0, so the rows above it close up.
    const float modeLabelHeight = modeLabel ? modeLabel->getContentSize().height : 0;
    auto* modeMenu = engine::Menu::create(fullPrimary_, superTuesday_);
    modeMenu->alignItemsHorizontallyWithPadding(40);
    modeMenu->setPosition(playMenu->getPositionX(), playMenu->getPositionY() + half.height + modeLabelHeight / 2);
    background_->addChild(modeMenu);
    float modeLabelY = modeMenu->getPositionY() + half.height / 2 + 0.6f * modeLabelHeight;
    if (modeLabel) {
        modeLabel->setPosition(modeMenu->getPositionX(), modeLabelY);
        background_->addChild(modeLabel);
    }

    friends_ = lobby::createLayerButton(kNavy, kNavy, half, "Friends", kFriendsTag, callback);
    random_ = lobby::createLayerButton(kNavy, kNavy, half, "Random", kRandomTag, callback);
    auto* opponentMenu = engine::Menu::create(friends_, random_);
    opponentMenu->alignItemsHorizontallyWithPadding(40);
    opponentMenu->setPosition(playMenu->getPositionX(), modeLabelY + 0.6f * modeLabelHeight + half.height / 2);
    background_->addChild(opponentMenu);
    opponentLabel_ = lobby::createLabel("Opponent", "OpenSans-Regular.ttf", 20, engine::Color3B::BLACK);
    if (opponentLabel_) {
        opponentLabel_->setPosition(opponentMenu->getPositionX(), opponentMenu->getPositionY() + half.height / 2 +
                                                                      0.6f * opponentLabel_->getContentSize().height);
        background_->addChild(opponentLabel_);
    }
}

void CMChallengeLayer::buildTop() {
    engine::LayerColor* bar = lobby::addTitleBar(background_, engine::Color4B(230, 21, 0, 255), "New Game");
    if (engine::MenuItemSprite* close =
            lobby::createFrameButton("CloseImage.png", kCloseTag, [this](engine::Ref* sender) { menuCallBack(sender); })) {
        const engine::Size button = close->getContentSize();
        const engine::Size size = bar->getContentSize();
        close->setPosition(size.width - (button.width / 2 + (size.height - button.height) / 2), size.height / 2);
        auto* menu = engine::Menu::createWithItem(close);
        menu->setPosition(0, 0);
        bar->addChild(menu);
    }
    engine::Label* prompt = lobby::addPrompt(background_, bar);
    // The panel fills the space between these two labels. Without either one panel_ stays null,
    // and removeIfLess, rowSize and createTable then do nothing or return an empty size.
    if (!prompt || !opponentLabel_) return;

    const float promptHeight = prompt->getContentSize().height;
    // Subtracts the full height of both labels from the distance between their centres. Half of
    // each is the label itself and the other half is margin. A prompt at 900, 30 high, and an
    // opponent label at 263, 20 high, leave 637 - 50 = 587.
    const float available = (prompt->getPositionY() - opponentLabel_->getPositionY()) -
                            (promptHeight + opponentLabel_->getContentSize().height);
    // This sprite is loaded for its size alone, because the scale has to be known before
    // addGridPanel makes the panel.
    engine::Sprite* probe = Utility::getSpriteFromCache("CharacterBackGroung.png");
    if (!probe) return;
    const float panelHeight = probe->getContentSize().height;
    // Scaled to the height left for it, but never wider than the screen: on a tall phone the
    // height alone made the panel, and the grid's third column, run off the right edge.
    const float scale = std::min(std::floor(available) / panelHeight,
                                 background_->getContentSize().width / probe->getContentSize().width);
    // For a panel of 500 by 400 on a page 640 wide, the height allows 1.4675 but the width allows
    // 1.28, so 1.28 is used. The panel is then 512 high, centred at 614 under the example prompt,
    // with its top at 870, half a prompt height below the prompt.
    const engine::Vec2 at(background_->getContentSize().width / 2,
                          prompt->getPositionY() - (promptHeight + panelHeight * scale / 2));
    panel_ = lobby::addGridPanel(background_, at, scale, kPanelTag, kMoreArrowTag, kMoreLabelTag).panel;
}

// Hides the nodes instead of removing them, so createTable can still find the arrow and reserve
// the same space for it.
void CMChallengeLayer::removeIfLess(bool fewer) {
    if (!panel_) return;
    if (engine::Node* arrow = panel_->getChildByTag(kMoreArrowTag)) arrow->setVisible(!fewer);
    if (engine::Node* more = panel_->getChildByTag(kMoreLabelTag)) more->setVisible(!fewer);
}

// A row is as wide as the panel appears on screen and about a third of its height, so roughly
// three rows show at once. A panel 400 high at scale 1.28 gives rows of about 169.
engine::Size CMChallengeLayer::rowSize() const {
    if (!panel_) return {};
    const engine::Size panel = panel_->getContentSize();
    return {panel.width * panel_->getScaleX(), panel.height * panel_->getScaleY() * 0.33f};
}

void CMChallengeLayer::createTable() {
    if (!panel_) return;
    const engine::Size panel = panel_->getContentSize();
    const float scale = panel_->getScaleY();
    float arrowHeight = 0;
    if (engine::Node* arrow = panel_->getChildByTag(kMoreArrowTag)) {
        // The arrow is a child of the panel, so its height on screen takes both its own scale and
        // the panel's.
        arrowHeight = arrow->getContentSize().height * arrow->getScaleY() * scale;
    }
    // The table is measured in screen points like its rows; undoing the panel's scale keeps it
    // on the panel instead of spilling over the buttons below when the panel is enlarged.
    const engine::Size size(std::floor(panel.width * panel_->getScaleX()), std::floor(panel.height * scale - arrowHeight / 2));
    tableView_ = lobby::makeGridTable(this, this, size);
    // Scaled about its bottom-left corner, the corner the position places (about its centre
    // the table slid up and right, off the panel).
    tableView_->setAnchorPoint(engine::Vec2{0, 0});
    // Cancels the panel's scale, so that one unit inside the table is again one screen point, the
    // unit rowSize uses.
    if (scale > 0) tableView_->setScale(1.0f / scale);
    // The position is in the panel's own units, hence the division by scale. It centres the table
    // across the panel and puts its top edge on the panel's top. A size of 640 by 486 at scale
    // 1.28 in a 500 by 400 panel lands at x 0 and y about 20, leaving the strip below for the
    // arrow.
    tableView_->setPosition((panel.width - size.width / scale) / 2, panel.height - size.height / scale);
    panel_->addChild(tableView_, 2);
}

void CMChallengeLayer::setMenuItemSpriteFrame(const engine::Color3B& colour, engine::MenuItemSprite* item) {
    lobby::setButtonColour(item, colour);
}

// ---- table ----

int CMChallengeLayer::numberOfCellsInTableView(engine::TableView*) { return lobby::rowsForPictures(candidateCount()); }

engine::Size CMChallengeLayer::tableCellSizeForIndex(engine::TableView*, int) { return rowSize(); }

engine::TableViewCell* CMChallengeLayer::tableCellAtIndex(engine::TableView* table, int idx) {
    return lobby::cellHoldingRow(table, createRowForTable(idx, rowSize()));
}

engine::Node* CMChallengeLayer::createRowForTable(int row, const engine::Size& size) {
    // The lambda is called back with the index of a picture, and createRowCell fills in that
    // place.
    return lobby::pictureRow(row, candidateCount(), size, [this](int index, engine::Node* rowNode, int factor) {
        createRowCell(index, rowNode, factor);
    });
}

void CMChallengeLayer::createRowCell(int candidateIndex, engine::Node* row, int factor) {
    CMCandidates* candidate = candidateAt(candidateIndex);
    // An index with no candidate leaves its place in the row empty.
    if (!candidate) return;
    engine::Sprite* picture = Utility::getCandidateImageFromFile(std::to_string(candidate->getCID()));
    lobby::GridPicture made = lobby::addGridPicture(row, picture, candidate->getCID(), factor, 0.85f,
                                                    [this](engine::Ref* sender) { menuCallBack(sender); });
    if (!made.item) return;
    // Rows are made again when the table reloads, so the marker is put back here on the selected
    // candidate. The comparison works because menuCallBack takes selectedCandidate_ from the tag
    // of the tapped picture.
    if (made.item->getTag() == selectedCandidate_) lobby::placeMarker(marker_.get(), made.item, false);
    lobby::addGridName(row, made, factor, candidate->getText(), 20);
}

// ---- input ----

void CMChallengeLayer::hint(const char* text) {
    // Hints form a chain during the first visit: candidate, opponent, mode, then Play Now, each
    // shown after the step before it.
    if (Utility::getFirstTimeOnChallangeScene()) lobby::showHint(this, {text});
}

void CMChallengeLayer::addTutorial() { hint(kCandidateHint); }

void CMChallengeLayer::didFinishTutorial() { lobby::removeHint(); }

// Paints both buttons each time, so that one is highlighted and the other is not. The tag is kept
// as the selection and later read by playNow.
void CMChallengeLayer::chooseOpponent(int tag) {
    selectedOpponent_ = tag;
    setMenuItemSpriteFrame(tag == kRandomTag ? kChosen : kNotChosen, random_);
    setMenuItemSpriteFrame(tag == kFriendsTag ? kChosen : kNotChosen, friends_);
}

void CMChallengeLayer::chooseMode(int tag) {
    selectedMode_ = tag;
    setMenuItemSpriteFrame(tag == kFullPrimaryTag ? kChosen : kNotChosen, fullPrimary_);
    setMenuItemSpriteFrame(tag == kSuperTuesdayTag ? kChosen : kNotChosen, superTuesday_);
}

void CMChallengeLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    // Pictures are handled before the switch because their tags are candidate numbers, which could
    // match a button's tag.
    if (lobby::isGridPicture(sender)) {
        lobby::placeMarker(marker_.get(), node, true);
        selectedCandidate_ = node->getTag();
        hint(kOpponentHint);
        return;
    }
    switch (node->getTag()) {
        case kRandomTag:
            // Tapping the current choice changes nothing, but the hint still moves on.
            if (selectedOpponent_ != kRandomTag) chooseOpponent(kRandomTag);
            hint(kModeHint);
            break;
        case kFriendsTag:
            // Playing friends needs a Facebook login. Without one the selection stays as it was,
            // and the host is asked to log in; the answer goes to loginDetailViaFacebook, and the
            // choice changes when the server has confirmed the link.
            if (User::shared()->getUserLoginWithFacebook()) {
                if (selectedOpponent_ != kFriendsTag) chooseOpponent(kFriendsTag);
                hint(kModeHint);
            } else {
                NativeBridge* bridge = NativeBridge::shared();
                bridge->removeGroup(kHostGroup);  // one wait at a time
                // The handler is in place before the message goes out, so the host's answer cannot
                // arrive unheard.
                bridge->addHandler(kHostGroup, "loginDetailViaFacebook",
                                   [this](const HostParams& profile) { loginDetailViaFacebook(profile); });
                bridge->sendMessage("facebookLogin");
            }
            break;
        case kFullPrimaryTag:
        case kSuperTuesdayTag:
            if (selectedMode_ != node->getTag()) chooseMode(node->getTag());
            hint(kPlayNowHint);
            break;
        case kCloseTag:
            engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenGamesList));
            break;
        case kPlayNowTag:
            playNow();
            break;
        default:
            break;
    }
}

void CMChallengeLayer::playNow() {
    // These fields are common to both kinds of game. The mode goes out as "2" for Super Tuesday
    // and "1" for Full Primary.
    engine::ValueMap values{{"User_ID", User::shared()->getUserID()},
                            {"Candidate_ID", std::to_string(selectedCandidate_)},
                            {"game_mode", selectedMode_ == kSuperTuesdayTag ? "2" : "1"}};
    if (selectedOpponent_ == kRandomTag) {
        values["id"] = "";
        requestForGameAndListen(values, "", kRequestCreateGame);
    } else {
        // No request is sent from here for a friend game; the next scene receives the choices made
        // so far.
        engine::Director::getInstance()->replaceScene(GameWithFriendScene::create(values));
    }
    lobby::sendLogEvent("Play Game");
}

void CMChallengeLayer::loginDetailViaFacebook(const HostParams& profile) {
    engine::ValueMap values;
    // The whole profile is copied first and the two identifiers are set afterwards, so a profile
    // entry named "User_ID" cannot replace the player's own.
    for (const auto& [key, value] : profile) values[key] = value;
    // A profile without "id" gives an empty string here, where at() alone would throw.
    const std::string facebookId = profile.count("id") ? profile.at("id") : "";
    values["User_ID"] = User::shared()->getUserID();
    values["id"] = facebookId;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(keys::kFacebookId, facebookId);
    // The Facebook flag waits for the server's confirmation of the link.
    requestForRegisterAndListen(values, kRequestUpdateFBIdBetweenLogin);
}

// ---- replies ----

void CMChallengeLayer::serverResponseComplete(const std::string& json, std::string, int tag) {
    // A finished picture carries no JSON.
    if (tag == kImageDownloadedTag) {
        // Reloading makes the rows again, so createRowCell asks for each picture anew and can pick
        // up the one just downloaded.
        if (tableView_) tableView_->reloadData();
        return;
    }
    rapidjson::Document document;
    // An unreadable reply is logged and dropped; the selections and the scene stay as they are.
    if (!ServerListener::readReply(json, document)) {
        engine::log("Parser Error");
        return;
    }
    if (tag == kRequestUpdateFBIdBetweenLogin) {
        // The login is recorded both in the store and in the shared User, which menuCallBack
        // checks on the next tap. Then the Friends choice that started the login is completed.
        engine::UserDefault::getInstance()->setBoolForKey(keys::kLoginWithFacebook, true);
        User::shared()->setUserLoginWithFacebook(true);
        chooseOpponent(kFriendsTag);
        hint(kModeHint);
    } else if (tag == kRequestCreateGame) {
        // The reply is stored before the map scene is created, so the new game's data is in place
        // when that scene starts.
        Utility::setMapData(json);
        engine::Director::getInstance()->replaceScene(MapScene::create());
    }
}

void CMChallengeLayer::serverListenerResponseFaliure() { showRespondingFailed(); }

// Shows the server's own text; the error number is ignored and the page keeps its choices.
void CMChallengeLayer::serverResponseError(int, std::string successText) { engine::messageBox(successText, "Alert"); }

}  // namespace caucora
