/*
 * Shows the settings as one table and carries out what its rows and buttons ask for. On entry the
 * user's data is copied into a flat list of entries, each a record with a section type; the table
 * then asks for sizes and cells, and the type picks the matching row builder. Buttons inside rows
 * report to menuCallBack by tag, while help rows are handled as touched cells. Signing out and
 * linking Facebook send a server request, and the rest of their work waits for the reply, which
 * serverResponseComplete sorts by the request's tag.
 */
#include "menus/SettingMenuLayer.hpp"

#include "account/RespondingFailed.hpp"
#include "account/PopUpLayer.hpp"
#include "account/ScreenParts.hpp"
#include "account/SignUpScene.hpp"
#include "account/UpdateDetailScene.hpp"
#include "app/Config.hpp"
#include "app/NativeBridge.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemLabel.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MenuItemToggle.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "engine/TransitionScene.hpp"
#include "engine/UserDefault.hpp"
#include "lobby/CandidateSelectionScene.hpp"
#include "lobby/MenuScene.hpp"
#include "lobby/UIMenuLayer.hpp"
#include "net/PictureName.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

const engine::Color3B kNameColor{42, 40, 40};
const engine::Color3B kRowTextColor{43, 51, 60};
const engine::Color3B kTitleColor{0, 48, 66};
// Row heights as shares of the visible height. The cell sizes and the row builders both use these
// three values, so a cell and the row in it agree. On a screen 1000 high they give 50, 125 and 70.
constexpr float kTitleShare = 0.05f;
constexpr float kProfileShare = 0.125f;
constexpr float kRowShare = 0.07f;
constexpr const char* kTwitterMessage =
    "I have decided to run for President and seek the Democratic Nomination in Caucora!";

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

engine::LayerColor* whiteRow(const engine::Size& size) {
    return engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, size.height);
}

// The size of a plain settings row: full width, a share of the height.
engine::Size settingRowSize() {
    const engine::Size visible = Utility::getVisibleSize();
    return {visible.width, visible.height * kRowShare};
}

// A white row of `size` with `name` at its left.
engine::LayerColor* namedRow(const std::string& name, const engine::Size& size) {
    // The label is left out when it cannot be made; the row still comes back, so callers can add
    // their own parts to it.
    engine::LayerColor* row = whiteRow(size);
    if (engine::Label* label = parts::addTo(row, parts::makeLabel(name, parts::kFontRegular, 30, kRowTextColor))) {
        label->setAnchorPoint(engine::Vec2{0, 0.5f});
        label->setPosition(0.05f * size.width, size.height / 2);
    }
    return row;
}

}  // namespace

SettingMenuLayer* SettingMenuLayer::create() { return engine::createAutoreleased<SettingMenuLayer>(); }

SettingMenuLayer::~SettingMenuLayer() = default;

bool SettingMenuLayer::init() { return CMLayerParent::init(); }

void SettingMenuLayer::setTabBar(UIMenuLayer* tabBar) { tabBar_ = tabBar; }

void SettingMenuLayer::onEnter() {
    CMLayerParent::onEnter();
    if (table_) return;
    // The calls below fill the list in display order. The index of an entry is its row number in
    // the table, with each header directly before its rows.
    entries_.clear();
    createAccount();
    createDefaultCandidate();
    createPrefrences();
    createHelp();

    const engine::Size visible = Utility::getVisibleSize();
    // Kept in a variable because its height also sets the height of the bar and the place of the
    // button. The pressed look needs a second layer of its own.
    engine::LayerColor* face = createSignOutButtonLayer();
    auto* button = createMenuSpite(face, Utility::createSelectedLayer(createSignOutButtonLayer()), kSignOutButtonTag,
                                   {}, false, "Sign Out", true);
    const float buttonHeight = face->getContentSize().height;
    // The bar is twice as tall as the button, and the button's centre is set at one button height,
    // the middle of the bar. On a screen 1000 high the button is 60, the bar 120 and the centre at
    // 60, which leaves 30 above and below.
    signOutBar_ = engine::LayerColor::create(engine::Color4B(154, 154, 154, 255), visible.width, 2 * buttonHeight);
    // The bar rests on the top edge of the tab bar, so the two do not overlap.
    signOutBar_->setPosition(Utility::getOrigin().x, parts::topEdgeOf(tabBar_ ? tabBar_->getBottomBar() : nullptr));
    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    button->setPosition(visible.width / 2, buttonHeight);
    menu->addChild(button);
    signOutBar_->addChild(menu);
    addChild(signOutBar_, 1, kSignOutBarTag);

    // Comes last: the table reaches down to the sign-out bar, and it asks for its rows as soon as
    // it is loaded, so both the bar and the entries must be ready.
    createTable();
}

void SettingMenuLayer::onExit() {
    // The handler added by the Facebook row captures this layer. It is dropped here so that a late
    // answer from the host does not reach a layer that has left the screen.
    NativeBridge::shared()->removeGroup(kHostGroup);
    stopListening();
    entries_.clear();
    CMLayerParent::onExit();
}

// ---- entries ----

void SettingMenuLayer::createAccount() {
    User* user = User::shared();
    createHeader("Account");
    // The values are copied into the record now. Later changes to the user do not show in the row
    // until the entries are built again.
    createAccountObject(user->getUserName(), user->getUserEmailID(), user->getUserLoginWithFacebook(),
                        user->getUserFacebookId(), kSectionAccount);
}

void SettingMenuLayer::createDefaultCandidate() {
    createHeader("Default Candidate");
    createDefaultCandidateObject(User::shared()->getUserCandidateName(), User::shared()->getUserCandidateID(),
                                 kSectionDefaultCandidate);
}

void SettingMenuLayer::createPrefrences() {
    createHeader("Preferences");
    // A player who has not yet touched the switch has no stored value, and the default of true
    // then shows the sound as on.
    createPrefrencesObject("Sound", kPrefrenceSound, store().getBoolForKey(keys::kSound, true), kSectionPreference);
}

void SettingMenuLayer::createHelp() {
    createHeader("Help");
    // Offered to players who have not linked an account yet. The list is not rebuilt after
    // linking, so the row stays until the screen is built anew, and helpRowTouched answers a
    // further tap with a message.
    if (!User::shared()->getUserLoginWithFacebook()) createHelpObject("Facebook", kHelpFacebook, "facebook.png", kSectionHelp);
    createHelpObject("Twitter", kHelpTwitter, "tweet.png", kSectionHelp);
    createHelpObject("Report Question", kHelpReportQuestion, "baseArrow.png", kSectionHelp);
    createHelpObject("How To Play", kHelpHowToPlay, "baseArrow.png", kSectionHelp);
    createHelpObject("About", kHelpAbout, "baseArrow.png", kSectionHelp);
    createHelpObject("Privacy Policy", kHelpPrivacyPolicy, "baseArrow.png", kSectionHelp);
}

void SettingMenuLayer::createHeader(const std::string& title) {
    // A header is an ordinary entry with the type kSectionTitle. It takes up a row index like the
    // others and has no link to the rows below it.
    SectionData* record = SectionData::create();
    record->setName(title);
    addSection(record, kSectionTitle);
}

void SettingMenuLayer::createAccountObject(const std::string& name, const std::string& email, bool loginWithFacebook,
                                           const std::string& facebookId, Section type) {
    // The record holds the data and the entry made by addSection holds its type. The type passed
    // in has to fit the record's class, because tableCellAtIndex casts the record according to it.
    AccountsData* record = AccountsData::create();
    record->setName(name);
    record->setEmail(email);
    record->setLoginWithFacebook(loginWithFacebook);
    record->setFacebookId(facebookId);
    record->setIdentity("Account");
    addSection(record, type);
}

void SettingMenuLayer::createDefaultCandidateObject(const std::string& candidateName, const std::string& candidateId,
                                                    Section type) {
    DefaultCandidate* record = DefaultCandidate::create();
    record->setCandidateName(candidateName);
    record->setCandidateId(candidateId);
    addSection(record, type);
}

void SettingMenuLayer::createPrefrencesObject(const std::string& name, PrefrenceSection identity, bool state,
                                              Section type) {
    PrefrencesData* record = PrefrencesData::create();
    record->setName(name);
    // The identity becomes the tag of the switch and so selects the case in menuCallBack.
    record->setIdentity(identity);
    record->setState(state);
    addSection(record, type);
}

void SettingMenuLayer::createHelpObject(const std::string& name, HelpSection identity, const std::string& imageUrl,
                                        Section type) {
    HelpData* record = HelpData::create();
    record->setName(name);
    // The identity decides what a touch does in helpRowTouched; the name is just the text shown.
    record->setIdentity(identity);
    record->setImageUrl(imageUrl);
    addSection(record, type);
}

void SettingMenuLayer::addSection(engine::Ref* record, Section type) {
    // An entry that could not be made is skipped, so the code that reads the list does not test
    // its elements for null.
    if (SettingTableData* entry = SettingTableData::create(record, type)) entries_.emplace_back(entry);
}

// ---- the table ----

void SettingMenuLayer::createTable() {
    // The table fills the space between the top bar and the upper edge of the sign-out bar.
    const parts::TableArea area =
        parts::tableAreaUnderTopBar(tabBar_ ? tabBar_->getTopBar() : nullptr, parts::topEdgeOf(signOutBar_));
    // This layer is both data source and delegate: it supplies the count, sizes and cells, and it
    // receives the touches.
    table_ = engine::TableView::create(this, area.size);
    table_->setDelegate(this);
    table_->setDirection(engine::ScrollView::Direction::VERTICAL);
    table_->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    table_->setPosition(area.origin);
    addChild(table_);
    // Loaded after direction and fill order are set, so the first layout already uses them.
    table_->reloadData();
}

int SettingMenuLayer::numberOfCellsInTableView(engine::TableView*) { return static_cast<int>(entries_.size()); }

engine::Size SettingMenuLayer::tableCellSizeForIndex(engine::TableView*, int idx) {
    const engine::Size visible = Utility::getVisibleSize();
    const std::size_t index = static_cast<std::size_t>(idx);
    // The plain row height is the starting value. It serves preferences and help rows, and also an
    // index past the end of the list.
    float share = kRowShare;
    if (index < entries_.size()) {
        switch (entries_[index]->getSectionType()) {
            case kSectionTitle: share = kTitleShare; break;
            case kSectionAccount:
            case kSectionDefaultCandidate: share = kProfileShare; break;
            default: break;
        }
    }
    return {visible.width, visible.height * share};
}

engine::TableViewCell* SettingMenuLayer::tableCellAtIndex(engine::TableView* table, int idx) {
    // Cells that have scrolled out of view are used again for other rows, and those may be of
    // another kind. That is why the old children are removed and the size is set afresh each time.
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = engine::TableViewCell::create();
    cell->removeAllChildren();
    cell->setContentSize(tableCellSizeForIndex(table, idx));
    const std::size_t index = static_cast<std::size_t>(idx);
    // An index beyond the list gets an empty cell instead of nullptr.
    if (index >= entries_.size()) return cell;
    SettingTableData* entry = entries_[index].get();
    engine::Ref* record = entry->getCellObject();
    engine::Node* row = nullptr;
    // Each case casts the record to the class its builder expects. If the record is of another
    // class the cast gives nullptr, and the builder then returns no row.
    switch (entry->getSectionType()) {
        case kSectionTitle: row = createHeaderSprite(dynamic_cast<SectionData*>(record)); break;
        case kSectionAccount: row = createAccountSprite(dynamic_cast<AccountsData*>(record)); break;
        case kSectionDefaultCandidate: row = createDefaultCandidateSprite(dynamic_cast<DefaultCandidate*>(record)); break;
        case kSectionPreference: row = createPrefrenceSprite(dynamic_cast<PrefrencesData*>(record)); break;
        case kSectionHelp: row = createHelpSprite(dynamic_cast<HelpData*>(record)); break;
    }
    parts::addTo(cell, row);
    return cell;
}

engine::Node* SettingMenuLayer::createHeaderSprite(SectionData* record) {
    if (!record) return nullptr;
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Size size{visible.width, visible.height * kTitleShare};
    auto* row = engine::LayerColor::create(engine::Color4B(kTitleColor, 255), size.width, size.height);
    if (engine::Label* title = parts::addTo(row, parts::makeLabel(record->getName(), parts::kFontBlack, 30))) {
        // Anchored at its left edge, so titles of different lengths start at the same distance of
        // 5% from the side.
        title->setAnchorPoint(engine::Vec2{0, 0.5f});
        title->setPosition(0.05f * size.width, size.height / 2);
    }
    return row;
}

engine::Node* SettingMenuLayer::addRowPicture(engine::Node* row, engine::Sprite* picture, const std::string& stencil,
                                              float centreX, float scale) {
    if (!picture) return nullptr;
    // The stencil's shape cuts the picture: where the stencil's alpha is above the threshold the
    // picture shows, elsewhere it is hidden.
    auto* clip = engine::ClippingNode::create(parts::spriteNamed(stencil));
    clip->setAlphaThreshold(0.1f);
    clip->addChild(picture);
    // The scale is put on the clipping node and not on the picture, so stencil and picture shrink
    // together and stay in register.
    clip->setScale(scale);
    clip->setPosition(centreX, row->getContentSize().height / 2);
    row->addChild(clip);
    return clip;
}

void SettingMenuLayer::addEditButton(engine::Node* row, int tag) {
    const engine::Size size = row->getContentSize();
    // Both rows with an Edit button use this method. The tag tells them apart in menuCallBack, as
    // the label and the callback are the same.
    engine::MenuItemLabel* edit = parts::makeTextButton("Edit", parts::kFontBold, 35, tag,
                                                        [this](engine::Ref* sender) { menuCallBack(sender); },
                                                        kRowTextColor);
    if (!edit) return;
    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    edit->setPosition(0.85f * size.width, size.height / 2);
    menu->addChild(edit);
    row->addChild(menu, 1);
}

void SettingMenuLayer::addLine(engine::Node* row) {
    if (engine::Sprite* line = parts::addTo(row, Utility::getSpriteFromCache("Line.png"))) {
        // Anchored and placed at the lower left corner, the line runs along the row's bottom edge
        // and parts it from the next row.
        line->setAnchorPoint(engine::Vec2{0, 0});
        line->setPosition(0, 0);
    }
}

engine::Node* SettingMenuLayer::createAccountSprite(AccountsData* record) {
    if (!record) return nullptr;
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Size size{visible.width, visible.height * kProfileShare};
    engine::LayerColor* row = whiteRow(size);

    engine::Sprite* placeholder = Utility::getSpriteFromCache("Profile.png");
    // This size is the measure for the whole row, including a player's own picture. The fixed size
    // takes over when the frame is not found, so the layout still works.
    const engine::Size placeholderSize = placeholder ? placeholder->getContentSize() : engine::Size{250, 250};
    engine::Sprite* picture = placeholder;
    if (record->getLoginWithFacebook()) {
        // A null result means the picture is not on disk or its name was refused. The placeholder
        // then stays; once a download is reported, the table is reloaded and this code runs again.
        if (engine::Sprite* own = getProfilePic(record->getFacebookId())) {
            const engine::Size ownSize = own->getContentSize();
            // Stretches the player's picture to the placeholder's size, each axis by itself, so
            // the clip and the offsets below fit both. With a placeholder of 250 by 250, a picture
            // of 100 by 200 is scaled by 2.5 and 1.25. The test avoids a division by zero.
            if (ownSize.width > 0 && ownSize.height > 0)
                own->setScale(placeholderSize.width / ownSize.width, placeholderSize.height / ownSize.height);
            picture = own;
        }
    }
    // The picture fits the row: scaled as a candidate's picture is, by the row's height.
    const float scale = placeholderSize.height > 0 ? 0.9f * size.height / placeholderSize.height : 1.0f;
    // With a row 125 high and a placeholder of 250 by 250, the scale is 0.45 and the picture 112.5
    // wide. Its centre is then at 67.5 and its right edge at 123.75, and the name starts at 135.
    const float pictureWidth = placeholderSize.width * scale;
    addRowPicture(row, picture, "clipImage.png", 0.6f * pictureWidth, scale);
    const float nameX = 0.6f * pictureWidth + 0.6f * pictureWidth;

    if (engine::Label* name = parts::addTo(row, parts::makeLabel(record->getName(), parts::kFontRegular, 30, kNameColor))) {
        name->setAnchorPoint(engine::Vec2{0, 0.5f});
        // Limits the name to half the row's width, so that a long one does not run under the Edit
        // button at 85%.
        name->setMaxLineWidth(0.5f * size.width);
        name->setPosition(nameX, 0.7f * size.height);
        // The email is placed from the name's actual height, which is why it is made inside this
        // block. With the name's centre at 87.5, a name 40 high and an email 25 high, the email's
        // centre is at 87.5 - (20 + 17.5) = 50. A name that takes more height pushes it further
        // down.
        if (engine::Label* email =
                parts::addTo(row, parts::makeLabel(record->getEmail(), parts::kFontRegular, 20, kNameColor))) {
            email->setAnchorPoint(engine::Vec2{0, 0.5f});
            email->setPosition(nameX, name->getPositionY() - (name->getContentSize().height / 2 +
                                                               0.7f * email->getContentSize().height));
        }
    }
    addEditButton(row, kAccountEditTag);
    addLine(row);
    return row;
}

engine::Node* SettingMenuLayer::createDefaultCandidateSprite(DefaultCandidate* record) {
    if (!record) return nullptr;
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Size size{visible.width, visible.height * kProfileShare};
    engine::LayerColor* row = whiteRow(size);
    // Where the name starts if the candidate has no picture; with one, the value is worked out
    // from the picture's width.
    float nameX = 0.2f * size.width;
    if (engine::Sprite* picture = Utility::getCandidateImageFromFile(record->getCandidateId())) {
        const float pictureHeight = picture->getContentSize().height;
        // Brings the picture to 90% of the row's height whatever its own size; a height of 0
        // leaves the scale at 1 instead of dividing by it.
        const float scale = pictureHeight > 0 ? 0.9f * size.height / pictureHeight : 1.0f;
        const float scaledWidth = picture->getContentSize().width * scale;
        // Leaves a small gap at the left. For a row of 640 by 125 and a picture of 200 by 250, the
        // scale is 0.45 and the width 90, so the centre is at 3.2 + 45 = 48.2 and the name starts
        // at 48.2 + 54 = 102.2.
        const float centreX = 0.005f * size.width + scaledWidth / 2;
        addRowPicture(row, picture, "clip.png", centreX, scale);
        nameX = centreX + 0.6f * scaledWidth;
    }
    if (engine::Label* name =
            parts::addTo(row, parts::makeLabel(record->getCandidateName(), parts::kFontRegular, 30, kNameColor))) {
        name->setAnchorPoint(engine::Vec2{0, 0.5f});
        name->setPosition(nameX, 0.7f * size.height);
    }
    addEditButton(row, kCandidateEditTag);
    addLine(row);
    return row;
}

engine::Node* SettingMenuLayer::createPrefrenceSprite(PrefrencesData* record) {
    if (!record) return nullptr;
    const engine::Size size = settingRowSize();
    engine::LayerColor* row = namedRow(record->getName(), size);
    engine::Sprite* on = Utility::getSpriteFromCache("on.png");
    engine::Sprite* off = Utility::getSpriteFromCache("off.png");
    // Both pictures are needed for a switch; if one is missing, the row shows its name alone.
    if (on && off) {
        // The order of the two items fixes their meaning: index 0 is on and index 1 is off.
        // menuCallBack reads the index the same way, so swapping them here would turn the stored
        // setting round.
        auto* toggle = engine::MenuItemToggle::createWithCallback(
            [this](engine::Ref* sender) { menuCallBack(sender); }, engine::MenuItemSprite::create(on, nullptr),
            engine::MenuItemSprite::create(off, nullptr));
        if (toggle) {
            toggle->setSelectedIndex(record->getState() ? 0 : 1);
            // The identity shares one number range with the button tags, since menuCallBack tells
            // all of them apart in a single switch.
            toggle->setTag(record->getIdentity());
            toggle->setPosition(0.85f * size.width, size.height / 2);
            auto* menu = engine::Menu::create();
            menu->setPosition(0, 0);
            menu->addChild(toggle);
            row->addChild(menu, 1);
        }
    }
    return row;
}

engine::Node* SettingMenuLayer::createHelpSprite(HelpData* record) {
    if (!record) return nullptr;
    const engine::Size size = settingRowSize();
    engine::LayerColor* row = namedRow(record->getName(), size);
    // The icon is a plain sprite without a callback. A touch on it counts as a touch on the cell
    // and arrives in tableCellTouched.
    if (engine::Sprite* icon = parts::addTo(row, Utility::getSpriteFromCache(record->getImageUrl()))) {
        icon->setPosition(0.85f * size.width, size.height / 2);
        // The two service icons are tinted in the title colour; the arrows keep the colours of
        // their picture.
        if (record->getIdentity() == kHelpFacebook || record->getIdentity() == kHelpTwitter) icon->setColor(kTitleColor);
    }
    addLine(row);
    return row;
}

engine::LayerColor* SettingMenuLayer::createSignOutButtonLayer() {
    const engine::Size visible = Utility::getVisibleSize();
    // Returns a new layer at each call, because the button uses one for each of its looks.
    return engine::LayerColor::create(engine::Color4B(222, 12, 0, 255), 0.66f * visible.width, 0.06f * visible.height);
}

engine::MenuItem* SettingMenuLayer::createMenuSpite(engine::Node* normal, engine::Node* pressed, int tag,
                                                    const engine::Vec2& position, bool hasPosition,
                                                    const std::string& labelText, bool hasLabel) {
    auto* item = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { menuCallBack(sender); });
    if (!item) return nullptr;
    item->setTag(tag);
    // The position counts only when hasPosition is set. onEnter passes an empty one with false and
    // places the button itself.
    if (hasPosition) item->setPosition(position);
    if (hasLabel) {
        const engine::Size own = item->getContentSize();
        // The tag also chooses the style: the sign-out button gets the regular font at 30 in
        // makeLabel's default colour, other tags the black font at 35 in black.
        const bool signOut = tag == kSignOutButtonTag;
        engine::Label* label = signOut ? parts::makeLabel(labelText, parts::kFontRegular, 30)
                                       : parts::makeLabel(labelText, parts::kFontBlack, 35, engine::Color3B::BLACK);
        if (parts::addTo(item, label)) {
            // Child positions count from the item's lower left corner, so half the item's size is
            // its centre.
            label->setPosition(own.width / 2, own.height / 2);
            label->setTag(kButtonLabelTag);
        }
    }
    return item;
}

engine::Sprite* SettingMenuLayer::getProfilePic(const std::string& facebookId) {
    // The id names a file: only a plain name may do that.
    if (!isSafePictureName(facebookId)) return nullptr;
    // Folder and id are joined without a separator, so the folder's path has to bring its own. The
    // id "123" gives the file name "123.png" in that folder.
    const std::string path = engine::formatString("%s%s.png", Utility::getDefaultPathToSavePic().c_str(), facebookId.c_str());
    if (engine::FileUtils::getInstance()->isFileExist(path)) return engine::Sprite::create(path);
    // The download runs on after this method has returned nullptr. Its end is reported to
    // serverResponseComplete with kImageDownloadedTag, which reloads the table and so leads back
    // here, where the file can now be found.
    downloadImageAndListen(facebookId, kImageTypeFacebook);
    return nullptr;
}

// ---- buttons and rows ----

void SettingMenuLayer::menuCallBack(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    // A sender that is not a node gets the invalid tag and ends in the default case, with no
    // effect beyond the button sound.
    const int tag = node ? node->getTag() : engine::Node::INVALID_TAG;
    Utility::playButtonSound();
    engine::Director* director = engine::Director::getInstance();
    switch (tag) {
        case kPrefrenceSound:
            // The switch has already moved on when its callback runs, so the index read here is
            // the new state, and 0 means on.
            if (auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender))
                store().setBoolForKey(keys::kSound, toggle->getSelectedIndex() == 0);
            break;
        case kSignOutButtonTag:
            signOut();
            break;
        case kAccountEditTag:
            director->replaceScene(UpdateDetailScene::create());
            break;
        case kCandidateEditTag:
            // Editing leaves the lobby altogether: the running scene is replaced, which takes this
            // layer off the screen and runs its onExit.
            director->replaceScene(CandidateSelectionScene::create({{"SelectionType", 2}}));
            break;
        default:
            break;
    }
}

void SettingMenuLayer::signOut() {
    // Without a saved password the player is shown the password pop-up first, and no logout
    // request is sent. The pop-up is added to the lobby's frame, so it also lies over the two
    // bars.
    if (!Utility::getPasswordSaved()) {
        parts::addTo(tabBar_.get(), PopUpLayer::create(kPopUpPassword), 1000);
        return;
    }
    User* user = User::shared();
    // The user's data is still needed for the request and stays in place until the reply arrives;
    // signedOut then clears it. If the request fails, the player remains signed in here.
    requestForRegisterAndListen(
        {{"User_ID", user->getUserID()}, {"Device_Token", store().getStringForKey(keys::kUserDeviceToken, "")}},
        kRequestUserLogout);
    // The Facebook side is ended at once, without waiting for the server's reply.
    if (user->getUserLoginWithFacebook()) {
        NativeBridge::shared()->sendMessage("facebookLogout");
        store().setBoolForKey(keys::kAdvPostOnFacebook, false);
    }
}

void SettingMenuLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    const std::size_t index = static_cast<std::size_t>(cell->getIdx());
    // The bound is tested first, because the second test reads the entry. Touches on section
    // titles end here without a sound.
    if (index >= entries_.size() || entries_[index]->getIsSection()) return;
    Utility::playButtonSound();
    // Account, candidate and preference rows make the button sound but do nothing more, since they
    // are worked through the buttons placed in them.
    if (entries_[index]->getSectionType() != kSectionHelp) return;
    if (auto* help = dynamic_cast<HelpData*>(entries_[index]->getCellObject())) helpRowTouched(help);
}

void SettingMenuLayer::helpRowTouched(HelpData* help) {
    engine::Director* director = engine::Director::getInstance();
    switch (help->getIdentity()) {
        case kHelpHowToPlay:
            // The three pages open in a new MenuScene created with that screen, not by swapping
            // the layer in the present one. Their close button then leads back to the settings
            // inside that new scene.
            director->replaceScene(MenuScene::create(kMenuScreenHowToPlay));
            break;
        case kHelpPrivacyPolicy:
            director->replaceScene(MenuScene::create(kMenuScreenPrivacyPolicy));
            break;
        case kHelpAbout:
            director->replaceScene(MenuScene::create(kMenuScreenAbout));
            break;
        case kHelpFacebook:
            // Asked again at the moment of the touch, because the account may have been linked
            // since the row was made.
            if (!User::shared()->getUserLoginWithFacebook()) {
                // The handler is registered before the message goes out, so the host's answer
                // finds it. The group name lets onExit remove it.
                NativeBridge::shared()->addHandler(kHostGroup, "loginDetailViaFacebook",
                                                   [this](const HostParams& profile) { loginDetailViaFacebook(profile); });
                NativeBridge::shared()->sendMessage("facebookLogin");
            } else {
                engine::messageBox("You are already login", "Alert");
            }
            break;
        case kHelpTwitter:
            if (!Utility::isIPad) {
                // Covers the screen while the host opens its share sheet; the host answers
                // nothing, so the cover goes again once the message is on its way.
                Utility::addWatingScreen();
                // With a delay of 0 the callback runs on the next update, after the message below
                // has been sent. It captures nothing, so it does not depend on this layer's
                // members.
                scheduleOnce([](float) { Utility::removeWatingScreen(); }, 0.0f, "removeTwitterCover");
            }
            NativeBridge::shared()->sendMessage(
                "loginWithTwitter", {{"message", kTwitterMessage}, {"appLink", config::kStorePageLink}, {"appIcon", "Icon-100.png"}});
            break;
        case kHelpReportQuestion:
            Utility::reportQuestionToServer();
            break;
    }
}

void SettingMenuLayer::loginDetailViaFacebook(const HostParams& profile) {
    engine::ValueMap values;
    // The whole profile from the host is passed on to the server under the host's own keys.
    for (const auto& [key, value] : profile) values[key] = value;
    // Set after the copy, so an entry of the same name in the profile cannot replace the player's
    // own id.
    values["User_ID"] = User::shared()->getUserID();
    const auto id = profile.find("id");
    // A profile without an "id" gives an empty string, which is still stored and sent, so the
    // request has that key in either case.
    const std::string facebookId = id == profile.end() ? std::string() : id->second;
    values["id"] = facebookId;
    store().setBoolForKey(keys::kAdvPostOnFacebook, false);
    store().setStringForKey(keys::kFacebookId, facebookId);
    // The id is known locally from here on, but the account does not count as linked until the
    // server has replied and facebookLinked has set the flag.
    User::shared()->setUserFacebookId(store().getStringForKey(keys::kFacebookId, ""));
    requestForRegisterAndListen(values, kRequestUpdateFBIdBetweenLogin);
}

// ---- replies ----

void SettingMenuLayer::serverResponseComplete(const std::string&, std::string, int tag) {
    // The tags are the ones given when the requests were sent; a reply with another tag is
    // ignored. The reply's text is not read, so its arrival alone counts as success.
    switch (tag) {
        case kImageDownloadedTag:
            // Reloading builds the visible rows again from the same entries, and the account row
            // then looks for its picture on disk once more.
            if (table_) table_->reloadData();
            break;
        case kRequestUserLogout:
            signedOut();
            break;
        case kRequestUpdateFBIdBetweenLogin:
            facebookLinked();
            break;
        default:
            break;
    }
}

void SettingMenuLayer::signedOut() {
    // The user's data is emptied before the sign-up scene is created, so that scene does not start
    // with the details of the player who has just left.
    User::shared()->setUserDetails(kLoggedOut, "", "", "", false, "", "", "", "", "", "", "", "", "", "", "", "");
    engine::Director::getInstance()->replaceScene(engine::TransitionRotoZoom::create(0.5f, SignUpScene::create()));
}

void SettingMenuLayer::facebookLinked() {
    // The flag is set in two places: the stored one lasts beyond this run, and the one in User is
    // what the rest of this layer asks.
    store().setBoolForKey(keys::kLoginWithFacebook, true);
    User::shared()->setUserLoginWithFacebook(true);
    // Called for its side effect, with the result dropped: if the picture is not on disk yet, its
    // download starts now.
    getProfilePic(User::shared()->getUserFacebookId());
}

void SettingMenuLayer::serverListenerResponseFaliure() {
    // Replies that fail leave the screen and the user's data as they were; the player can simply
    // try again.
    showRespondingFailed();
}

// The text that came with the error is shown as it is, and the number is not used.
void SettingMenuLayer::serverResponseError(int, std::string successText) { engine::messageBox(successText, "ERROR"); }

}  // namespace caucora
