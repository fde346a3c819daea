/*
 * Lets the player pick a candidate from a grid, either as the last step of registration or to
 * change the current one. init sets the starting choice, and the first onEnter builds the page,
 * then the table, which asks back for its rows. A tap on a picture changes the marker,
 * selectedCandidate_ and candidateName_ in memory; Select then sends the registration or stores
 * the new choice. A good registration reply fills in the User and opens the games list, while an
 * error reply leads back to the register screen.
 */
#include "lobby/CandidateSelectionLayer.hpp"

#include <cmath>

#include "account/RespondingFailed.hpp"
#include "account/RegisterWithUsScene.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "engine/UserDefault.hpp"
#include "data/CMCandidates.hpp"
#include "lobby/CandidateGrid.hpp"
#include "lobby/LobbyUi.hpp"
#include "lobby/MenuScene.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

int candidateCount() { return static_cast<int>(ServerListener::getInstance()->allCandidates.size()); }

// The shared map is keyed by position written as text ("0", "1" and so on), not by candidate id.
// Using find keeps a missing position from being inserted, which would change candidateCount().
CMCandidates* candidateAt(int index) {
    auto& candidates = ServerListener::getInstance()->allCandidates;
    auto found = candidates.find(std::to_string(index));
    return found == candidates.end() ? nullptr : found->second.get();
}

// Searches the whole map, because its keys are positions. Returns null when no candidate has the
// id.
CMCandidates* candidateWithId(int id) {
    for (const auto& [key, candidate] : ServerListener::getInstance()->allCandidates) {
        if (candidate && candidate->getCID() == id) return candidate.get();
    }
    return nullptr;
}

}  // namespace

CandidateSelectionLayer* CandidateSelectionLayer::create(const engine::ValueMap& values) {
    return engine::createAutoreleased<CandidateSelectionLayer>(values);
}

CandidateSelectionLayer::~CandidateSelectionLayer() = default;

bool CandidateSelectionLayer::init(const engine::ValueMap& values) {
    if (!CMLayerParent::init()) return false;
    values_ = values;
    auto type = values_.find("SelectionType");
    // A missing "SelectionType" counts as 0.
    selectionType_ = type == values_.end() ? 0 : type->second.asInt();
    if (isRegistration()) {
        selectedCandidate_ = 0;
        // There is no current candidate yet, so createRowCell is left to choose the first one when
        // it builds that picture.
        markerPlaced_ = false;
    } else {
        selectedCandidate_ = engine::leadingInt(User::shared()->getUserCandidateID());
        // Select without a tap keeps the current candidate, name and all.
        candidateName_ = User::shared()->getUserCandidateName();
        // True although the marker is not on a picture yet: this keeps createRowCell from
        // replacing the current candidate with the first one. The marker lands when the current
        // candidate's own picture is built.
        markerPlaced_ = true;
    }
    background_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255),
                                             Utility::getVisibleSize().width, Utility::getVisibleSize().height);
    addChild(background_);
    return true;
}

void CandidateSelectionLayer::onEnter() {
    CMLayerParent::onEnter();
    // The scene can be entered again, and a second build would lay another page over the first.
    if (built_) return;
    built_ = true;
    // Needed before createTable, since loading the table builds rows that may place the marker at
    // once.
    marker_ = Utility::getSpriteFromCache("SelectCandidate.png");
    build();
    // Must follow build, which makes the panel holding the arrow and the label. They show from 11
    // candidates on.
    removeIfLess(candidateCount() < 11);
    createTable();
}

void CandidateSelectionLayer::onExit() {
    // Done first, so that a late server reply does not reach a layer that has left the screen.
    stopListening();
    CMLayerParent::onExit();
}

void CandidateSelectionLayer::build() {
    engine::LayerColor* bar = lobby::addTitleBar(background_, engine::Color4B(222, 12, 0, 255), "Select Candidate");
    engine::Label* prompt = lobby::addPrompt(background_, bar);
    // Used for its height alone, because the panel's place must be worked out before addGridPanel
    // makes the panel. Without it or the prompt, the buttons are not built either.
    engine::Sprite* probe = Utility::getSpriteFromCache("CharacterBackGroung.png");
    if (!prompt || !probe) return;
    const float panelHeight = probe->getContentSize().height;
    // Leaves half the prompt's height between the two. With the prompt at 855 and 40 high and a
    // panel 600 high, the centre is at 855 - 340 = 515, so the panel's top is at 815 and the
    // prompt's lower edge at 835.
    const engine::Vec2 at(background_->getContentSize().width / 2,
                          prompt->getPositionY() - (prompt->getContentSize().height + panelHeight / 2));
    panel_ = lobby::addGridPanel(background_, at, 1.0f, kPanelTag, kMoreArrowTag, kMoreLabelTag).panel;

    auto callback = [this](engine::Ref* sender) { menuCallBack(sender); };
    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    if (engine::MenuItemSprite* select = lobby::createFrameButton("CommonButton.png", kSelectTag, callback)) {
        if (engine::Label* title = lobby::createLabel("Select Candidate", "Lato-Bold.ttf", 40)) {
            title->setPosition(select->getContentSize().width / 2, select->getContentSize().height / 2);
            select->addChild(title, 1, kButtonTitleTag);
        }
        // The centre lies one button height below the panel, so half a button height stays free
        // between them.
        select->setPosition(at.x, at.y - panelHeight / 2 - select->getContentSize().height);
        menu->addChild(select);
    }
    if (!isRegistration()) {
        if (engine::MenuItemSprite* close = lobby::createFrameButton("CloseImage.png", kCloseTag, callback)) {
            // Leaves 0.05 of the button's width free at the bar's right end: a button 80 wide is
            // centred 44 from the end, and its edge is 4 from it.
            close->setPosition(bar->getPositionX() + bar->getContentSize().width - 0.55f * close->getContentSize().width,
                               bar->getPositionY() + bar->getContentSize().height / 2);
            menu->addChild(close);
        }
    }
    background_->addChild(menu, 1);
}

void CandidateSelectionLayer::removeIfLess(bool fewer) {
    if (!panel_) return;
    if (engine::Node* arrow = panel_->getChildByTag(kMoreArrowTag)) arrow->setVisible(!fewer);
    if (engine::Node* more = panel_->getChildByTag(kMoreLabelTag)) more->setVisible(!fewer);
}

void CandidateSelectionLayer::createTable() {
    if (!panel_) return;
    const engine::Size panel = panel_->getContentSize();
    // The table hangs from the panel's top and leaves the lowest tenth to the arrow and the label.
    // In a panel 600 high it is 540 high and starts at y 60.
    const engine::Size size(panel.width, 0.9f * panel.height);
    tableView_ = lobby::makeGridTable(this, this, size);
    tableView_->setPosition((panel.width - size.width) / 2, panel.height - size.height);
    panel_->addChild(tableView_, 2);
}

// Three rows take 0.99 of the panel's height but the table shows 0.9, so at scale 1 the third row
// is cut off at the bottom until the player scrolls. The size comes from panel_, not tableView_,
// because the table asks for it while it is still being made. Without a panel it is empty.
engine::Size CandidateSelectionLayer::rowSize() const {
    if (!panel_) return {};
    const engine::Size panel = panel_->getContentSize();
    return {panel.width * panel_->getScaleX(), panel.height * panel_->getScaleY() * 0.33f};
}

int CandidateSelectionLayer::numberOfCellsInTableView(engine::TableView*) {
    return lobby::rowsForPictures(candidateCount());
}

engine::Size CandidateSelectionLayer::tableCellSizeForIndex(engine::TableView*, int) { return rowSize(); }

engine::TableViewCell* CandidateSelectionLayer::tableCellAtIndex(engine::TableView* table, int idx) {
    // The row gets the same size that tableCellSizeForIndex reports, so its pictures fit the cell.
    return lobby::cellHoldingRow(table, createRowForTable(idx, rowSize()));
}

engine::Node* CandidateSelectionLayer::createRowForTable(int row, const engine::Size& size) {
    return lobby::pictureRow(row, candidateCount(), size, [this](int index, engine::Node* rowNode, int factor) {
        createRowCell(index, rowNode, factor);
    });
}

// A position without a candidate, or a candidate without a picture, leaves its column empty. The
// picture's tag is the candidate's id, which is what menuCallBack reads on a tap.
void CandidateSelectionLayer::createRowCell(int candidateIndex, engine::Node* row, int factor) {
    CMCandidates* candidate = candidateAt(candidateIndex);
    if (!candidate) return;
    engine::Sprite* picture = Utility::getCandidateImageFromFile(std::to_string(candidate->getCID()));
    lobby::GridPicture made = lobby::addGridPicture(row, picture, candidate->getCID(), factor, 0.8f,
                                                    [this](engine::Ref* sender) { menuCallBack(sender); });
    if (!made.item) return;
    // Rows are made anew when they scroll back into view, so the marker is put back whenever the
    // selected candidate's picture is built.
    if (made.item->getTag() == selectedCandidate_) lobby::placeMarker(marker_.get(), made.item, false);
    lobby::addGridName(row, made, factor, candidate->getText(), 20);
    // Runs once, in registration, so that Select without a tap still has a candidate to send. It
    // also sizes the marker to the picture, and later moves keep that scale.
    if (!markerPlaced_ && candidateIndex == 0) {
        lobby::placeMarker(marker_.get(), made.item, true);
        markerPlaced_ = true;
        selectedCandidate_ = candidate->getCID();
        candidateName_ = candidate->getText();
    }
}

// ---- input and replies ----

void CandidateSelectionLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    // Must come before the tag tests below, or a candidate whose id equals kCloseTag or kSelectTag
    // would act as that button.
    if (lobby::isGridPicture(sender)) {
        lobby::placeMarker(marker_.get(), node, false);
        selectedCandidate_ = node->getTag();
        if (CMCandidates* candidate = candidateWithId(selectedCandidate_)) candidateName_ = candidate->getText();
        return;
    }
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (node->getTag() == kCloseTag) {
        // Leaves without storing anything, so a choice made by tapping is dropped.
        engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenSettings));
    } else if (node->getTag() == kSelectTag && isRegistration()) {
        values_["Device_Token"] = store->getStringForKey(keys::kUserDeviceToken, "");
        // Both entries overwrite those of an earlier press, so a repeated Select sends the latest
        // choice. The User is not changed until the reply arrives.
        values_["Candidate_ID"] = std::to_string(selectedCandidate_);
        requestForRegisterAndListen(values_, kRequestRegister);
    } else if (node->getTag() == kSelectTag) {
        const std::string id = std::to_string(selectedCandidate_);
        // Id and name are each written twice: to the User that the running app reads and to the
        // store that outlasts it. The two copies must stay in step.
        User::shared()->setUserCandidateID(id);
        store->setStringForKey(keys::kUserCandidateId, id);
        User::shared()->setUserCandidateName(candidateName_);
        store->setStringForKey(keys::kUserCandidateName, candidateName_);
        engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenSettings));
    }
}

void CandidateSelectionLayer::serverResponseComplete(const std::string& json, std::string, int tag) {
    if (tag != kRequestRegister) return;
    if (tableView_) tableView_->reloadData();
    completeRegistration(json);
}

void CandidateSelectionLayer::completeRegistration(const std::string& json) {
    rapidjson::Document document;
    // An unreadable reply ends here, before any user data or setting is changed, and the screen
    // stays.
    if (!ServerListener::readReply(json, document)) {
        engine::log("Parser Error");
        return;
    }
    bool withFacebook = false;
    if (const rapidjson::Value* flag = json::findMember(document, "fb_flag"); flag && flag->IsNumber()) {
        // The integers 1 and 0 are the values acted on. A missing flag, text such as "1", or
        // another number leaves the saved-password setting as it was, and withFacebook stays
        // false.
        if (flag->IsInt() && flag->GetInt() == 1) {
            Utility::setPasswordSaved(true);
            withFacebook = true;
        } else if (flag->IsInt() && flag->GetInt() == 0) {
            Utility::setPasswordSaved(false);
        }
    }
    engine::UserDefault::getInstance()->setBoolForKey(keys::kAdvPostOnFacebook, false);
    Utility::setAllUserDefaultToFalseOfTutorial();
    const auto text = [&document](const char* key) { return json::readString(document, key); };
    // The arguments are matched by position and nearly all are text, so two swapped ones would
    // still compile and fill the wrong fields.
    User::shared()->setUserDetails(kLoggedIn, text("user_id"), text("email"), text("facebook_id"), withFacebook,
                                   text("candidate_id"), text("party_id"), text("first_name"), text("last_name"),
                                   text("age"), text("affilation"), text("gender"), text("username"), text("state"),
                                   text("country"), text("city"), text("candidateName"));
    engine::ValueMap items;
    for (const char* key : {"coins", "fifty_fifty", "pick_two", "skip_ques", "add_time"}) {
        // The counts are read as text and turned into integers: "5" is stored as 5.
        items[key] = engine::leadingInt(text(key));
    }
    Utility::addPowerUpsFirstTime(items);
    engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenGamesList));
}

void CandidateSelectionLayer::serverResponseError(int tag, std::string successText) {
    if (tag != kRequestRegister) return;
    engine::messageBox(successText, "Error");
    // values_ is not passed on, so the register screen starts without the details gathered before.
    engine::Director::getInstance()->replaceScene(RegisterWithUsScene::create());
}

void CandidateSelectionLayer::serverListenerResponseFaliure() { showRespondingFailed(); }

}  // namespace caucora
