// The games list's table: building rows, swipes and taps on them, and the pull to refresh.
#include <algorithm>

#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Actions.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "lobby/CMRunningGames.hpp"
#include "lobby/CMSectionObject.hpp"
#include "lobby/CMTableData.hpp"
#include "lobby/HomeMenuLayer.hpp"
#include "widgets/TextFitting.hpp"
#include "lobby/LobbyUi.hpp"
#include "lobby/UIMenuLayer.hpp"
#include "net/ServerListener.hpp"
#include "widgets/SwipeGesture.hpp"
#include "widgets/SwipeGestureRecognizer.hpp"

namespace caucora {
namespace {

const engine::Color3B kRowText{42, 40, 40};

// Both row sizes are shares of the visible area, and tableCellSizeForIndex and the row builders
// take them from these two functions, so a cell and its content agree. With a visible height of
// 1000, a section row is 40 high and a game row 100.
engine::Size sectionRowSize() {
    const engine::Size visible = Utility::getVisibleSize();
    return {visible.width, 0.04f * visible.height};
}

engine::Size gameRowSize() {
    const engine::Size visible = Utility::getVisibleSize();
    return {visible.width, 0.1f * visible.height};
}

// A label anchored at its left edge's middle.
engine::Label* rowLabel(const std::string& text, const char* font, float size, const engine::Color3B& colour) {
    engine::Label* label = lobby::createLabel(text, font, size, colour);
    if (label) label->setAnchorPoint(engine::Vec2(0, 0.5f));
    return label;
}

// A row's own child of `tag` and type. The row's button menu is tagged with the row's index,
// so row 1006 or 1007 holds two children of the same tag: the type tells them apart.
template <typename Child>
Child* rowChild(engine::Node* content, int tag) {
    // Returns the first child that matches both tag and type, or null; a row without its arrow
    // image has no such child, so callers test the result.
    for (engine::Node* child : content->getChildren()) {
        if (child->getTag() != tag) continue;
        if (auto* typed = dynamic_cast<Child*>(child)) return typed;
    }
    return nullptr;
}

SwipeGestureRecognizer* rowRecognizer(engine::Node* content) {
    return rowChild<SwipeGestureRecognizer>(content, HomeMenuLayer::kRowRecognizerTag);
}

engine::Sprite* rowArrow(engine::Node* content) { return rowChild<engine::Sprite>(content, HomeMenuLayer::kRowArrowTag); }

}  // namespace

// Fits the table between the bottom bar's upper edge and the header's y position, centred across
// the screen. Without a bar it starts at 0, and without a header it reaches the full visible width
// and height. refreshArrow_ is still null while reloadData runs here, so a scroll callback during
// it does nothing with the arrow.
void HomeMenuLayer::createTable() {
    const engine::Size visible = Utility::getVisibleSize();
    float barTop = 0;
    if (tabBar_ && tabBar_->getBottomBar()) {
        const engine::Node* bar = tabBar_->getBottomBar();
        // Takes the bar's position as its middle: a bar at y 50 that is 100 high gives a table
        // starting at 100.
        barTop = bar->getPositionY() + bar->getContentSize().height / 2;
    }
    const float width = header_ ? header_->getContentSize().width : visible.width;
    const float headerY = header_ ? header_->getPositionY() : visible.height;
    const engine::Size size(width, headerY - barTop);

    tableView_ = engine::TableView::create(this, size);
    tableView_->setDirection(engine::ScrollView::Direction::VERTICAL);
    tableView_->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    tableView_->setPosition((visible.width - width) / 2, barTop);
    tableView_->setDelegate(this);
    tableView_->reloadData();
    addChild(tableView_);

    refreshArrow_ = Utility::getSpriteFromCache("arrow.png");
    // Without the image an empty sprite of fixed size stands in, so the pull logic still has an
    // arrow to turn, measure and hang the spinner on.
    if (!refreshArrow_) {
        refreshArrow_ = engine::Sprite::create();
        refreshArrow_->setContentSize(engine::Size(48, 64));
    }
    // As a child of the container the arrow scrolls with the rows and comes into view only when
    // the list is pulled past its top.
    tableView_->getContainer()->addChild(refreshArrow_);
}

// Puts the arrow directly above the last height of the content and undoes what startRefresh did to
// it. It has to run again whenever the content height changes. With content 800 high and an arrow
// of 64, the centre lies at 832 and the arrow covers 800 to 864.
void HomeMenuLayer::placeRefreshArrow() {
    if (!refreshArrow_ || !tableView_) return;
    const engine::Size content = tableView_->getContainerSize();
    refreshArrow_->setVisible(true);
    refreshArrow_->setPosition(content.width / 2, content.height + refreshArrow_->getContentSize().height / 2);
    // A child here is the spinner of a reload; removing it with cleanup also ends its endless
    // rotation, and the arrow becomes opaque again.
    if (refreshArrow_->getChildrenCount() > 0) {
        refreshArrow_->removeAllChildrenWithCleanup(true);
        refreshArrow_->setOpacity(255);
    }
}

// ---- table data source ----

int HomeMenuLayer::numberOfCellsInTableView(engine::TableView*) { return static_cast<int>(entries_.size()); }

// An index without an entry is given the game row size.
engine::Size HomeMenuLayer::tableCellSizeForIndex(engine::TableView*, int idx) {
    const CMTableData* entry = entryAt(idx);
    return entry && entry->getIsSection() ? sectionRowSize() : gameRowSize();
}

engine::TableViewCell* HomeMenuLayer::tableCellAtIndex(engine::TableView* table, int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = engine::TableViewCell::create();
    // The old row goes for good (its recogniser, its running slide).
    cell->removeAllChildrenWithCleanup(true);
    CMTableData* entry = entryAt(idx);
    if (!entry) return cell;
    // The new content is built in its covered position, so the flag must say the same. If it
    // stayed true from before, a left swipe would be ignored and a right swipe would push the row
    // away from its place.
    entry->setIsOptionVisible(false);

    engine::Node* content = nullptr;
    if (entry->getIsSection()) {
        content = createHeaderCell(entry->getCellObject());
    } else {
        content = createGameCell(entry->getCellObject());
        auto* game = dynamic_cast<CMRunningGames*>(entry->getCellObject());
        const bool completed = game && game->getGamestatus() == kGameStatusCompleted;
        const engine::Size row = content->getContentSize();
        engine::Node* button = createLayerColor(engine::Color4B(222, 12, 0, 255), engine::Size(0.28f * row.width, row.height),
                                                completed ? "Rematch" : "Concede", content, idx);
        // One distance serves all game rows because their buttons are equally wide. The fraction
        // is cut off, 302.4 becoming 302, but the same value is used to uncover and to cover, so
        // the row returns to where it started.
        if (button) slideDistance_ = static_cast<int>(button->getContentSize().width);
    }
    // didSwipe and tableCellTouched find the row's content by this tag; they ignore a cell that
    // has none.
    content->setTag(kRowContentTag);

    SwipeGestureRecognizer* recognizer = SwipeGestureRecognizer::create();
    recognizer->setTag(kRowRecognizerTag);
    recognizer->setTarget(this, &HomeMenuLayer::didSwipe);
    recognizer->setDirection(SwipeGestureRecognizerDirectionRight | SwipeGestureRecognizerDirectionLeft);
    recognizer->setCancelsTouchesInView(false);
    // The gesture reports only this index, and didSwipe uses it to look up both the cell and the
    // entry. Section rows get a recogniser too, but didSwipe leaves them where they are.
    recognizer->setCellIdx(idx);
    content->addChild(recognizer, 1000, kRowRecognizerTag);
    cell->addChild(content);
    return cell;
}

engine::Node* HomeMenuLayer::createHeaderCell(engine::Ref* object) {
    const engine::Size size = sectionRowSize();
    engine::LayerColor* row = engine::LayerColor::create(engine::Color4B(0, 48, 66, 255), size.width, size.height);
    auto* section = dynamic_cast<CMSectionObject*>(object);
    if (engine::Label* title = rowLabel(section ? section->getValue() : "", "Lato-Black.ttf", 30, engine::Color3B::WHITE)) {
        title->setPosition(0.01f * size.width, size.height / 2);
        row->addChild(title);
    }
    return row;
}

engine::Node* HomeMenuLayer::createGameCell(engine::Ref* object) {
    const engine::Size size = gameRowSize();
    engine::LayerColor* row = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, size.height);
    auto* game = dynamic_cast<CMRunningGames*>(object);
    // An object of another type gives a plain white row, which still has the size the caller needs
    // for placing the button.
    if (!game) return row;

    // Picture in its round clip.
    float pictureRight = 0.1f * size.width;
    if (engine::Sprite* picture = Utility::getCandidateImageFromFile(game->getCandidateId())) {
        auto* clip = engine::ClippingNode::create(Utility::getSpriteFromCache("clip.png"));
        clip->setAlphaThreshold(0.1f);
        clip->addChild(picture);
        // Scales the picture to 90% of the row's height: a row of 100 and a picture of 200 give
        // 0.45.
        const float scale = 0.9f * size.height / picture->getContentSize().height;
        clip->setScale(scale);
        clip->setPosition(0.1f * size.width, size.height / 2);
        row->addChild(clip);
        // Half the scaled width reaches the picture's right edge, and the other tenth is the gap
        // before the name. A picture 90 wide after scaling puts the name 54 to the right of the
        // picture's centre.
        pictureRight = clip->getPositionX() + 0.6f * picture->getContentSize().width * scale;
    }

    engine::Label* name = rowLabel(game->getOponentName(), "Lato-Bold.ttf", 30, kRowText);
    engine::Label* state = rowLabel(game->getGameMode() == 2 ? "" : game->getStateName(), "OpenSans-Regular.ttf", 30, kRowText);
    // Everything below is placed relative to these two labels, so without either one the row keeps
    // just the background and picture added so far.
    if (!name || !state) return row;
    name->setDimensions(0.41f * size.width, 50);
    // Lets a long name without spaces wrap inside the fixed width instead of running into the
    // scores.
    name->setLineBreakWithoutSpace(true);
    keepToLines(name, linesThatFit(name));  // a long name's second line covered the state
    name->setPosition(pictureRight, 0.7f * size.height);
    row->addChild(name);
    // The state's middle sits on the lower edge of the name's box, because both labels are
    // anchored at the middle of their left edge.
    state->setPosition(name->getPositionX(), name->getPositionY() - name->getContentSize().height / 2);
    row->addChild(state);

    const engine::Size badgeSize(0.3f * size.width, 0.2f * size.height);
    engine::LayerColor* badge = engine::LayerColor::create(engine::Color4B(0, 49, 66, 255), badgeSize.width, badgeSize.height);
    if (engine::Label* mode = lobby::createLabel(game->getGameMode() == 2 ? "SUPER TUESDAY" : "FULL PRIMARY", "Lato-Bold.ttf", 20)) {
        mode->setPosition(badgeSize.width / 2, badgeSize.height / 2);
        badge->addChild(mode);
    }
    // The badge's own height is subtracted so that its top, not its bottom, ends up just below the
    // state text.
    badge->setPosition(name->getPositionX(),
                       state->getPositionY() - (0.55f * state->getContentSize().height + badgeSize.height));
    row->addChild(badge);

    // The four-digit text is only there to be measured. It fixes x before the real score replaces
    // it, so the score columns line up from row to row: a width of 200 in a row of 750 gives x =
    // 750 - 220 = 530.
    engine::Label* opponent = rowLabel("Opponent:0000", "OpenSans-Regular.ttf", 30, kRowText);
    engine::Label* own = rowLabel(engine::formatString("You:%i", game->getUserTotalScore()), "OpenSans-Regular.ttf", 30, kRowText);
    if (opponent && own) {
        const float x = size.width - 1.1f * opponent->getContentSize().width;
        opponent->setString(engine::formatString("Opponent:%i", game->getOponentTotalScore()));
        opponent->setPosition(x, 0.4f * size.height);
        own->setPosition(x, 0.7f * size.height);
        row->addChild(opponent);
        row->addChild(own);
    }

    // Tagged so that the swipe and tap handlers can hide it while the red button is uncovered and
    // show it again afterwards.
    if (engine::Sprite* arrow = Utility::getSpriteFromCache("Whitearrow.png")) {
        arrow->setRotation(-180);
        arrow->setColor(engine::Color3B{145, 145, 145});
        arrow->setPosition(size.width - 0.6f * arrow->getContentSize().width, size.height / 2);
        row->addChild(arrow, 0, kRowArrowTag);
    }
    if (engine::Sprite* line = Utility::getSpriteFromCache("Line.png")) {
        line->setPosition(size.width / 2, line->getContentSize().height / 2);
        row->addChild(line);
    }
    return row;
}

engine::Node* HomeMenuLayer::createLayerColor(const engine::Color4B& colour, const engine::Size& size,
                                              const std::string& text, engine::Node* row, int index) {
    engine::LayerColor* look = engine::LayerColor::create(colour, size.width, size.height);
    if (engine::Label* label = lobby::createLabel(text, "OpenSans-Regular.ttf", 30)) {
        const float labelWidth = label->getContentSize().width;
        // Leaves 5% of the label's width free at the right: in a button 210 wide, a label of 100
        // is centred at 155 and ends at 205.
        label->setPosition(size.width - 0.55f * labelWidth, size.height / 2);
        look->addChild(label);
        if (engine::Sprite* arrow = Utility::getSpriteFromCache("Whitearrow.png")) {
            arrow->setPosition(label->getPositionX() - (0.5f * labelWidth + 0.52f * arrow->getContentSize().width),
                               label->getPositionY());
            look->addChild(arrow);
        }
    }
    auto* button = engine::MenuItemSprite::create(look, look, [this](engine::Ref* sender) { menuCallBack(sender); });
    if (!button) return nullptr;
    // The callback receives only the sender, so the row's index and the button's text travel on
    // the item as its tag and name.
    button->setTag(index);
    button->setName(text);
    auto* menu = engine::Menu::createWithItem(button);
    // The button begins exactly at the row's right edge and moves with the row. In a row of 750, a
    // button of 210 is centred at 855 and covers 750 to 960; sliding the row left by 210 brings it
    // to 540 to 750.
    menu->setPosition(row->getContentSize().width + size.width / 2, row->getContentSize().height / 2);
    row->addChild(menu, 1, index);
    return button;
}

// ---- swipes and taps ----

void HomeMenuLayer::slideRow(engine::Node* content, float dx, float seconds, bool elastic) {
    // The move is relative to the row's current place, so callers must check and update the
    // entry's option flag with each slide, or repeated swipes would add up.
    engine::ActionInterval* move = engine::MoveBy::create(seconds, engine::Vec2(dx, 0));
    content->runAction(elastic ? static_cast<engine::Action*>(engine::EaseElasticOut::create(move)) : move);
}

// Uncovers or covers the swiped row and keeps its entry's flag and arrow in step. Other rows are
// untouched, so several can be uncovered at once. The direction is recorded even when the swipe
// then turns out to have no row to move.
void HomeMenuLayer::didSwipe(Gesture* gesture) {
    auto* swipe = dynamic_cast<SwipeGesture*>(gesture);
    if (!swipe || !tableView_) return;
    setSwipeDirection(swipe->getDirection());
    engine::TableViewCell* cell = tableView_->cellAtIndex(swipe->getCellIdx());
    CMTableData* entry = entryAt(swipe->getCellIdx());
    engine::Node* content = cell ? cell->getChildByTag(kRowContentTag) : nullptr;
    if (!entry || !content || entry->getIsSection()) return;
    engine::Node* arrow = rowArrow(content);

    if (swipe->getDirection() == SwipeGestureRecognizerDirectionLeft) {
        if (entry->getIsOptionVisible()) return;
        slideRow(content, -static_cast<float>(slideDistance_), 1.0f, true);
        entry->setIsOptionVisible(true);
        if (arrow) arrow->setVisible(false);
    } else if (swipe->getDirection() == SwipeGestureRecognizerDirectionRight) {
        if (!entry->getIsOptionVisible()) return;
        slideRow(content, static_cast<float>(slideDistance_), 0.1f, true);
        entry->setIsOptionVisible(false);
        if (arrow) arrow->setVisible(true);
    }
}

// The checks run in order: a section row or a detected swipe ends the tap, an uncovered row is
// just covered again, and only then does the game's state count. Completed games do nothing here;
// their action is on the red button.
void HomeMenuLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    CMTableData* entry = entryAt(cell->getIdx());
    engine::Node* content = cell->getChildByTag(kRowContentTag);
    if (!entry || !content || entry->getIsSection()) return;
    SwipeGestureRecognizer* recognizer = rowRecognizer(content);
    if (recognizer && recognizer->getIsSwipeDetected()) return;

    if (entry->getIsOptionVisible()) {
        entry->setIsOptionVisible(false);
        slideRow(content, static_cast<float>(slideDistance_), 0.1f, false);
        if (engine::Node* arrow = rowArrow(content)) arrow->setVisible(true);
        return;
    }
    auto* game = dynamic_cast<CMRunningGames*>(entry->getCellObject());
    if (!game || game->getGamestatus() != kGameStatusInProgress) return;
    if (game->getCurrentllyTurn() == kTurnUser) {
        sendGameRequest(kRequestPlayYourGame, *game);
    } else if (game->getCurrentllyTurn() == kTurnOpponent) {
        engine::messageBox(kTheirTurnText, "GAME STATUS");
    }
}

// ---- pull to refresh ----

void HomeMenuLayer::scrollViewDidScroll(engine::ScrollView* view) {
    // Swallows one callback in the layer's lifetime, before any pull is measured.
    if (skipFirstScroll_) {
        skipFirstScroll_ = false;
        return;
    }
    if (!refreshArrow_) return;
    // The minimum offset is where the list rests at its top, so the difference is the distance
    // pulled beyond it. For a minimum of -500, an offset of -700 gives 200, enough to arm; a list
    // scrolled down to -300 gives -200.
    const float pulled = view->minContainerOffset().y - view->getContentOffset().y;
    // One point of pull turns the arrow one degree, so it has made almost a half turn when the
    // reload distance is reached.
    if (pulled < kRefreshDistance) refreshArrow_->setRotation(pulled);
    // Changes only while the finger is down: moving back under the distance disarms the reload,
    // and letting go keeps the last state for the next line to act on.
    if (view->isDragging()) refreshArmed_ = pulled >= kRefreshDistance;
    if (refreshArmed_ && !view->isDragging()) startRefresh();
}

void HomeMenuLayer::startRefresh() {
    // Cleared before anything else, so that the scroll callbacks that follow the release do not
    // start a second reload.
    refreshArmed_ = false;
    refreshArrow_->removeAllChildrenWithCleanup(true);
    const engine::Size arrow = refreshArrow_->getContentSize();
    const engine::Vec2 offset = tableView_->getContentOffset();
    tableView_->setContentOffsetInDuration(engine::Vec2(0, offset.y - arrow.height), 0.2f);
    // Made transparent instead of invisible, since an invisible node would hide its spinner child
    // as well. placeRefreshArrow restores the opacity.
    refreshArrow_->setOpacity(0);
    if (engine::Sprite* spinner = engine::Sprite::create("CirclularIndicator.png")) {
        const engine::Size size = spinner->getContentSize();
        spinner->setPosition(arrow.width / 2, arrow.height / 2);
        // Scales each axis separately to fill the arrow's box, and skips an empty image to avoid
        // dividing by zero. An image of 128 by 128 in a box of 48 by 64 gets 0.375 and 0.5.
        if (size.width > 0 && size.height > 0) spinner->setScale(arrow.width / size.width, arrow.height / size.height);
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        refreshArrow_->addChild(spinner);
    }
    // The zero delay moves the reload out of the scroll callback that led here and into the
    // layer's action update. Running it on the layer rather than on the arrow keeps it independent
    // of the list's nodes.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.0f),
                                       engine::CallFunc::create([this] { tempfunction(); })));
}

}  // namespace caucora
