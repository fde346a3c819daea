/*
 * Builds the form once, on the first entry, and finds its controls by tag afterwards. Boxes and
 * buttons are laid out in equal rows below the title bar and then filled from the shared User.
 * Touches on the menu go through menuCallBack, which opens a list, submits or leaves. A touched
 * list row writes its name to the label of its button, and submit reads that label back, so the
 * labels themselves hold the choices. After submit has sent the form, the reply methods either
 * store the record and change the scene or show a message. Choices must exist before the controls,
 * because the lists take their row counts from them.
 */
#include "account/UpdateDetailLayer.hpp"

#include <algorithm>

#include "account/RespondingFailed.hpp"
#include "account/AccountReplies.hpp"
#include "account/ScreenParts.hpp"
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
#include "lobby/MenuScene.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

constexpr const char* kAffilationPicture = "affilation.png";
constexpr const char* kGenderPicture = "age_gender.png";
constexpr int kRows = 12;            // nine boxes, two drop-down buttons, the update button
constexpr float kCaptionGap = 2;
constexpr int kListZOrder = 10;      // above every control, so an open list takes the touches

// Makes a sprite just to measure it. Without a picture the size falls back to 250 by 72, so rows
// and lists still get a usable size.
engine::Size pictureSize(const std::string& name) {
    engine::Sprite* picture = parts::spriteNamed(name);
    return picture ? picture->getContentSize() : engine::Size{250, 72};
}

}  // namespace

UpdateDetailLayer* UpdateDetailLayer::create() { return engine::createAutoreleased<UpdateDetailLayer>(); }

bool UpdateDetailLayer::init() {
    if (!CMLayerParent::init()) return false;
    background_ = parts::makeGreyBackground();
    addChild(background_);
    return true;
}

void UpdateDetailLayer::onEnter() {
    CMLayerParent::onEnter();
    // The menu doubles as the mark that the form is built: entering again keeps the controls and
    // whatever has been typed.
    if (menu_) return;
    buildChoices();
    buildControls();
    fillForm();
    // The disabled box is still read by submit, so the address shown here is the one that is sent.
    if (engine::EditBox* email = getBox(kEmailBoxTag)) email->setEnabled(false);
}

void UpdateDetailLayer::onExit() {
    // Counterpart of requestForRegisterAndListen in submit, which starts the listening.
    stopListening();
    CMLayerParent::onExit();
}

// The order of the names is the order of the rows: tableCellAtIndex and tableCellTouched use the
// row number as the index into these vectors.
void UpdateDetailLayer::buildChoices() {
    affilationChoices_.clear();
    genderChoices_.clear();
    for (const char* name : {"Democrat", "Republican", "Independent", "Other"})
        affilationChoices_.emplace_back(AffilationData::create(name, kDropTypeAffilation));
    for (const char* name : {"Male", "Female"}) genderChoices_.emplace_back(GenderData::create(name, kDropTypeGender));
}

// The order of the steps matters: the title bar gives the row height, the rows need that height,
// and the lists are placed from the finished buttons.
void UpdateDetailLayer::buildControls() {
    const engine::Size size = background_->getContentSize();
    auto callback = [this](engine::Ref* sender) { menuCallBack(sender); };

    engine::LayerColor* bar = parts::makeTitleBar(engine::Color3B{222, 12, 0}, 0.085f, "Update Details");
    bar->setPosition(0, size.height - bar->getContentSize().height);
    background_->addChild(bar, 1);

    menu_ = engine::Menu::create();
    menu_->setPosition(0, 0);
    background_->addChild(menu_, 2);
    if (engine::MenuItemSprite* close = parts::addTo(menu_, parts::makeImageButton("CloseImage.png", kCloseButtonTag, callback))) {
        const engine::Size own = close->getContentSize();
        const float barHeight = bar->getContentSize().height;
        // Keeps the gap to the right edge equal to the gap above and below the button. With a bar
        // 100 high and a button 60 by 60 the gap is 20, so the centre lies 50 points from the
        // edge.
        close->setPosition(size.width - (own.width / 2 + (barHeight - own.height) / 2), bar->getPositionY() + barHeight / 2);
    }

    // The space below the bar divided evenly: with the bar's lower edge at 960, each row gets 80
    // points. addBox and addDropButton read this value, so it has to be set before they run.
    rowPitch_ = bar->getPositionY() / kRows;
    const float x = size.width / 2;
    float rowTop = bar->getPositionY();
    // Hands out the top of the current row and moves down by one, for example 960, then 880, then
    // 800. The order of the calls below is therefore the order on the screen.
    auto nextRow = [&rowTop, this] {
        const float top = rowTop;
        rowTop -= rowPitch_;
        return top;
    };
    addBox(kEmailBoxTag, "EditBoxField.png", "name@example.com", "email address", true, nextRow(), x)
        ->setInputMode(engine::EditBoxInputMode::EmailAddress);
    engine::EditBox* password = addBox(kPasswordBoxTag, "EditBoxField.png", "Password", "Password", true, nextRow(), x);
    password->setMasked(true);
    password->setInputMode(engine::EditBoxInputMode::SingleLine);
    addBox(kUserNameBoxTag, "EditBoxField.png", "Username", "Username", true, nextRow(), x);
    addBox(kFirstNameBoxTag, "EditBoxField.png", "Name", "First name", false, nextRow(), x);
    addBox(kLastNameBoxTag, "EditBoxField.png", "Last name", "Last name", false, nextRow(), x);
    addBox(kAgeBoxTag, kGenderPicture, "Age", "Age", false, nextRow(), x)->setInputMode(engine::EditBoxInputMode::Numeric);
    addBox(kCityBoxTag, "EditBoxField.png", "City", "City", false, nextRow(), x);
    addBox(kStateBoxTag, "EditBoxField.png", "State", "State", false, nextRow(), x);
    addBox(kCountryBoxTag, "EditBoxField.png", "Country", "Country", false, nextRow(), x);
    affilationButton_ = addDropButton(kAffilationButtonTag, kAffilationPicture, "Political Affilation", nextRow(), x);
    genderButton_ = addDropButton(kGenderButtonTag, kGenderPicture, "Gender", nextRow(), x);

    const float updateTop = nextRow();
    engine::MenuItemSprite* update = parts::makeImageButton("CommonButton.png", kUpdateButtonTag, callback);
    if (parts::addTo(menu_, update)) {
        const engine::Size own = update->getContentSize();
        // Shrinks a picture that is too high for its row but does not enlarge a small one: in a
        // row of 80, a height of 100 gives 0.8 and a height of 60 stays at 1.
        const float scale = std::min(1.0f, rowPitch_ / own.height);
        update->setScale(scale);
        update->setPosition(x, updateTop - rowPitch_ / 2);
        // The text is a child of the button, so it is placed in the button's unscaled size and
        // shrinks along with it.
        if (engine::Label* text = parts::addTo(update, parts::makeLabel("Update Now", parts::kFontBold, 40))) {
            text->setPosition(own.width / 2, own.height / 2);
            text->setTag(kButtonLabelTag);
        }
    }

    affilationList_ = addList(kAffilationListTag, affilationButton_, static_cast<int>(affilationChoices_.size()));
    genderList_ = addList(kGenderListTag, genderButton_, static_cast<int>(genderChoices_.size()));
    // Height at which all rows show, and the limit for growList. With pictures 72 high, four
    // affiliations give 288 and two genders 144.
    affilationFullHeight_ = pictureSize(kAffilationPicture).height * static_cast<float>(affilationChoices_.size());
    genderFullHeight_ = pictureSize(kGenderPicture).height * static_cast<float>(genderChoices_.size());
}

// Stacks the caption, a small gap and the box downwards from rowTop. With a row of 80 and a
// caption 30 high, the box gets at most 48 points and its centre lies 56 below rowTop, so it ends
// exactly where the next row begins.
engine::EditBox* UpdateDetailLayer::addBox(int tag, const std::string& picture, const std::string& placeholder,
                                           const std::string& caption, bool required, float rowTop, float x) {
    engine::EditBox* box = parts::makeEntryBox(picture, placeholder, tag, this, pictureSize(picture));
    engine::Label* captionLabel = parts::makeLabel(caption, parts::kFontBold, 25);
    const float captionHeight = captionLabel ? captionLabel->getContentSize().height : 0;
    const engine::Size own = box->getContentSize();
    const float boxHeight = std::min(own.height, rowPitch_ - captionHeight - kCaptionGap);
    // Changes the height alone. The width stays that of the picture, which is why the caption's
    // left edge below can be worked out from own.width.
    box->setContentSize(engine::Size{own.width, boxHeight});
    box->setPosition(x, rowTop - captionHeight - kCaptionGap - boxHeight / 2);
    background_->addChild(box);
    const float left = x - own.width / 2;
    if (parts::addTo(background_, captionLabel)) {
        captionLabel->setAnchorPoint(engine::Vec2{0, 0.5f});
        captionLabel->setPosition(left, rowTop - captionHeight / 2);
        if (required) {
            if (engine::Label* mark = parts::addTo(background_, parts::makeLabel("(required)", parts::kFontBold, 25))) {
                mark->setAnchorPoint(engine::Vec2{0, 0.5f});
                // Starts 10 points after the end of the caption, whatever the caption's length.
                mark->setPosition(left + captionLabel->getContentSize().width + 10, captionLabel->getPositionY());
            }
        }
    }
    return box;
}

// Same stacking as addBox, but the button is fitted by scaling, so it gets narrower too. With a
// row of 80, a caption of 30 and a picture of 250 by 72, the scale is 48 / 72, about 0.67, and the
// button shows about 167 points wide. The caption is aligned with that scaled edge.
engine::MenuItemSprite* UpdateDetailLayer::addDropButton(int tag, const std::string& picture, const std::string& caption,
                                                         float rowTop, float x) {
    engine::MenuItemSprite* button =
        parts::makeImageButton(picture, tag, [this](engine::Ref* sender) { menuCallBack(sender); });
    if (!button) return nullptr;
    engine::Label* captionLabel = parts::makeLabel(caption, parts::kFontBold, 25);
    const float captionHeight = captionLabel ? captionLabel->getContentSize().height : 0;
    const engine::Size own = button->getContentSize();
    const float scale = std::min(1.0f, (rowPitch_ - captionHeight - kCaptionGap) / own.height);
    button->setScale(scale);
    button->setPosition(x, rowTop - captionHeight - kCaptionGap - own.height * scale / 2);
    menu_->addChild(button);
    if (parts::addTo(background_, captionLabel)) {
        captionLabel->setAnchorPoint(engine::Vec2{0, 0.5f});
        captionLabel->setPosition(x - own.width * scale / 2, rowTop - captionHeight / 2);
    }
    // The tag lets fillForm, getButtonText and tableCellTouched find this label again.
    if (engine::Label* choice = parts::addTo(button, parts::makeLabel(" ", parts::kFontBold, 30, engine::Color3B::BLACK))) {
        choice->setPosition(own.width / 2, own.height / 2);
        choice->setTag(kButtonLabelTag);
    }
    return button;
}

engine::TableView* UpdateDetailLayer::addList(int tag, engine::MenuItemSprite* button, int rows) {
    (void)rows;
    const std::string picture = tag == kAffilationListTag ? kAffilationPicture : kGenderPicture;
    // A view height of 0 is the closed state; growList and closeList change just this height and
    // the position.
    auto* list = engine::TableView::create(this, engine::Size{pictureSize(picture).width, 0});
    list->setDelegate(this);
    list->setDirection(engine::ScrollView::Direction::VERTICAL);
    list->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    // placeClosedList and the table's questions during reloadData go by this tag, so it must be
    // set before both. The list members are assigned only after this method has returned.
    list->setTag(tag);
    background_->addChild(list, kListZOrder);
    (void)button;
    placeClosedList(list);
    list->reloadData();
    return list;
}

// Compares with the members, so it works only once buildControls has stored both lists.
// placeClosedList runs earlier than that and goes by the tag instead.
engine::MenuItemSprite* UpdateDetailLayer::buttonOfList(engine::TableView* list) const {
    if (list == affilationList_) return affilationButton_;
    if (list == genderList_) return genderButton_;
    return nullptr;
}

// Puts the list, centred, at the lower edge of its button, from where it opens downwards. The
// button's box is in the menu's coordinates, which can be used for the background's child because
// the menu sits at 0, 0.
void UpdateDetailLayer::placeClosedList(engine::TableView* list) {
    engine::MenuItemSprite* button = list->getTag() == kAffilationListTag ? affilationButton_ : genderButton_;
    const float width = list->getViewSize().width;
    // Without a button the list rests at the bottom centre of the background.
    if (!button) {
        list->setPosition(background_->getContentSize().width / 2 - width / 2, 0);
        return;
    }
    const engine::Rect box = button->getBoundingBox();
    list->setPosition(box.getMidX() - width / 2, box.getMinY());
}

void UpdateDetailLayer::fillForm() {
    User* user = User::shared();
    auto set = [this](int tag, const std::string& text) {
        if (engine::EditBox* box = getBox(tag)) box->setText(text);
    };
    set(kEmailBoxTag, user->getUserEmailID());
    set(kPasswordBoxTag, "");
    set(kFirstNameBoxTag, user->getUserFirstName());
    set(kLastNameBoxTag, user->getUserLastName());
    set(kCityBoxTag, user->getUserCity());
    set(kCountryBoxTag, user->getUserCountry());
    set(kStateBoxTag, user->getUserState());
    set(kAgeBoxTag, user->getUserAge());
    set(kUserNameBoxTag, user->getUserName());
    // Replaces the initial space with the stored text. An empty stored value leaves an empty
    // label, which getButtonText also reports as no choice.
    auto setButton = [](engine::MenuItemSprite* button, const std::string& text) {
        if (!button) return;
        if (auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(kButtonLabelTag))) label->setString(text);
    };
    setButton(affilationButton_, user->getUserAffiliation());
    setButton(genderButton_, user->getUserGender());
}

// Gives null when no child has the tag or the child is not an edit box, so callers have to check.
engine::EditBox* UpdateDetailLayer::getBox(int tag) const {
    return background_ ? dynamic_cast<engine::EditBox*>(background_->getChildByTag(tag)) : nullptr;
}

// A missing box reads as empty text, which submit treats like a box that was not filled in.
std::string UpdateDetailLayer::boxText(int tag) const {
    engine::EditBox* box = getBox(tag);
    return box ? box->getText() : std::string();
}

// A missing button or label counts as no choice and gives an empty string.
std::string UpdateDetailLayer::getButtonText(engine::MenuItemSprite* button) const {
    if (!button) return {};
    auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(kButtonLabelTag));
    if (!label) return {};
    // The label holds a space until something is chosen: that is no choice.
    return label->getString() == " " ? std::string() : label->getString();
}

// ---- buttons ----

void UpdateDetailLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    switch (node->getTag()) {
        case kUpdateButtonTag:
            submit();
            break;
        case kAffilationButtonTag:
            openList(affilationList_);
            break;
        case kGenderButtonTag:
            openList(genderList_);
            break;
        case kCloseButtonTag:
            // Leaves without sending, so edits made in the form are dropped.
            engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenGamesList));
            break;
        default:
            break;
    }
}

void UpdateDetailLayer::submit() {
    engine::ValueMap values{
        {"email", boxText(kEmailBoxTag)},
        {"Password", boxText(kPasswordBoxTag)},
        {"first_name", boxText(kFirstNameBoxTag)},
        {"last_name", boxText(kLastNameBoxTag)},
        {"City", boxText(kCityBoxTag)},
        {"Country", boxText(kCountryBoxTag)},
        {"State", boxText(kStateBoxTag)},
        {"id", ""},
        {"gender", getButtonText(genderButton_)},
        {"age", boxText(kAgeBoxTag)},
        {"affilation", getButtonText(affilationButton_)},
        {"username", boxText(kUserNameBoxTag)},
        {"loginwith", "0"},
    };
    // Checked before anything is sent: one empty required value shows the message and leaves the
    // form as it was. The other fields may go out empty.
    if (values["username"].asString().empty() || values["email"].asString().empty() ||
        values["Password"].asString().empty()) {
        engine::messageBox("Please Fill Required Items", "Information Required");
        return;
    }
    // Both ids come from the stored profile, not from the form, and are added only once the
    // required fields have passed.
    values["Candidate_ID"] = User::shared()->getUserCandidateID();
    values["User_ID"] = User::shared()->getUserID();
    // serverResponseComplete compares the tag of a reply with this one.
    requestForRegisterAndListen(values, kRequestUpdateProfile);
}

// ---- drop-down lists ----

void UpdateDetailLayer::openList(engine::TableView* list) {
    if (!list) return;
    // growList and closeList stop the growth by these same strings, so the names must agree in all
    // three places. A key per list keeps the two growths apart.
    const std::string key = list == affilationList_ ? "growAffilation" : "growGender";
    schedule([this, list](float) { growList(list); }, 0.0f, key);
}

// One step of the opening, run each frame. The step that would pass the full height is not taken
// and ends the schedule: with a full height of 288 the view stops at 280, since 290 is too much.
// Touching the button of a list that is already open therefore changes nothing.
void UpdateDetailLayer::growList(engine::TableView* list) {
    const float full = list == affilationList_ ? affilationFullHeight_ : genderFullHeight_;
    const engine::Size view = list->getViewSize();
    if (view.height + kListGrowthStep > full) {
        unschedule(list == affilationList_ ? "growAffilation" : "growGender");
        return;
    }
    list->setViewSize(engine::Size{view.width, view.height + kListGrowthStep});
    // The view grows upwards from its position, so moving it down by the same step keeps its top
    // edge at the button.
    list->setPositionY(list->getPositionY() - kListGrowthStep);
    list->reloadData();
}

void UpdateDetailLayer::closeList(engine::TableView* list) {
    // A row can be touched while the list is still growing; without this the next frame would
    // start to open it again.
    unschedule(list == affilationList_ ? "growAffilation" : "growGender");
    list->setViewSize(engine::Size{list->getViewSize().width, 0});
    // Opening has moved the list down step by step, so its resting place is worked out afresh.
    placeClosedList(list);
}

// The lists are told apart by their tags: the table asks for its cells before the layer
// knows which list it is.
int UpdateDetailLayer::numberOfCellsInTableView(engine::TableView* table) {
    if (table->getTag() == kAffilationListTag) return static_cast<int>(affilationChoices_.size());
    if (table->getTag() == kGenderListTag) return static_cast<int>(genderChoices_.size());
    return 0;
}

// Uses the same picture size as the full heights in buildControls; if the two differed, an open
// list would no longer fit its rows.
engine::Size UpdateDetailLayer::tableCellSizeForIndex(engine::TableView* table, int) {
    return pictureSize(table->getTag() == kAffilationListTag ? kAffilationPicture : kGenderPicture);
}

engine::TableViewCell* UpdateDetailLayer::tableCellAtIndex(engine::TableView* table, int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = engine::TableViewCell::create();
    // A reused cell still carries the picture and text of its former row.
    cell->removeAllChildren();
    cell->setContentSize(tableCellSizeForIndex(table, idx));
    const bool affilation = table->getTag() == kAffilationListTag;
    // A negative index turns into a very large number here, so the range checks below catch it as
    // well and the name stays empty.
    const std::size_t index = static_cast<std::size_t>(idx);
    std::string name;
    if (affilation && index < affilationChoices_.size()) name = affilationChoices_[index]->getName();
    if (!affilation && index < genderChoices_.size()) name = genderChoices_[index]->getName();
    if (engine::Sprite* row = parts::addTo(cell, parts::spriteNamed(affilation ? kAffilationPicture : kGenderPicture))) {
        const engine::Size own = row->getContentSize();
        // The rows use the same picture as the button; the grey tells them apart.
        row->setColor(engine::Color3B{187, 187, 187});
        row->setPosition(own.width / 2, own.height / 2);
        if (engine::Label* label = parts::addTo(row, parts::makeLabel(name, parts::kFontBlack, 25, engine::Color3B::BLACK)))
            label->setPosition(own.width / 2, own.height / 2);
    }
    return cell;
}

void UpdateDetailLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    const std::size_t index = static_cast<std::size_t>(cell->getIdx());
    std::string name;
    if (table == affilationList_ && index < affilationChoices_.size()) name = affilationChoices_[index]->getName();
    if (table == genderList_ && index < genderChoices_.size()) name = genderChoices_[index]->getName();
    // No name means an unknown table or a row out of range: the list stays open and the label
    // keeps its text.
    if (name.empty()) return;
    closeList(table);
    // The new label text is the whole record of the choice; it reaches the server when submit
    // reads it.
    if (engine::MenuItemSprite* button = buttonOfList(table)) {
        if (auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(kButtonLabelTag))) label->setString(name);
    }
}

// ---- replies ----

void UpdateDetailLayer::serverResponseComplete(const std::string& json, std::string, int tag) {
    // Replies to other requests are ignored.
    if (tag != kRequestUpdateProfile) return;
    Utility::setPasswordSaved(true);
    // When the record cannot be stored the scene is not changed, so the form stays up with its
    // contents.
    if (!storeUserRecordFromReply(json)) {
        engine::log("Parser Error");
        return;
    }
    engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenGamesList));
}

void UpdateDetailLayer::serverListenerResponseFaliure() { showRespondingFailed(); }

// Shows the server's own text, whatever the request. As with a failed connection, the form stays,
// so Update Now can be touched again.
void UpdateDetailLayer::serverResponseError(int, std::string successText) { engine::messageBox(successText, "ERROR"); }

}  // namespace caucora
