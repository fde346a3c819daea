/*
 * Asks the server for the player's statistics on every entry, turns the JSON reply into records
 * and shows them as table rows. Data passes through three stages: saveAllData fills categories_
 * and candidates_, addCellInSection lists them with their titles in entries_, and the table
 * callbacks build a cell from the entry at a given index. The stages must run in that order,
 * because creating or reloading the table reads entries_. Size and cell callbacks both go by
 * entries_, so an index means the same row to each. Leaving the screen empties the three lists but
 * keeps the table for the next visit.
 */
#include "menus/StatMenuLayer.hpp"

#include <rapidjson/document.h>

#include <cmath>

#include "account/RespondingFailed.hpp"
#include "account/ScreenParts.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "lobby/UIMenuLayer.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

const engine::Color3B kRowTextColor{62, 59, 59};
// Row heights as shares of the visible height. rowSize uses them for the cells and the
// create...Sprite methods for the row backgrounds, so both must read the same constant or a
// background would not fit its cell.
constexpr float kSectionRowShare = 0.05f;
constexpr float kRowShare = 0.07f;
constexpr float kRowFontSize = 30;

// Counts are read as whole numbers but kept as float, so that statsPercentText divides with
// fractions; in int, 9 / 12 would be 0.
float numberOf(const rapidjson::Value& element, const char* key) {
    return static_cast<float>(json::readInt(element, key));
}

}  // namespace

std::string statsPercentText(float part, float total) {
    // Nothing of anything is 0%; so is anything of nothing, which only a broken record has.
    const float percent = part == 0 || total == 0 ? 0.0f : part / total * 100;
    // With 2 of 3 the value is 66.67 and the text "67%"; with 5 of 8 it is exactly 62.5 and
    // becomes "62%". The doubled percent sign prints one.
    return engine::formatString("%0.0f%%", static_cast<double>(percent));
}

StatMenuLayer* StatMenuLayer::create() { return engine::createAutoreleased<StatMenuLayer>(); }

// Defined here because the header only forward-declares UIMenuLayer, while releasing tabBar_ needs
// the full type.
StatMenuLayer::~StatMenuLayer() = default;

bool StatMenuLayer::init() { return CMLayerParent::init(); }

// createTable takes the table's place from this bar, so it has to be set before the first reply;
// setting it later does not move a table that exists.
void StatMenuLayer::setTabBar(UIMenuLayer* tabBar) { tabBar_ = tabBar; }

void StatMenuLayer::onEnter() {
    CMLayerParent::onEnter();
    // The tag given here comes back with the reply, and serverResponseComplete goes by it.
    requestForGameAndListen({{"User_ID", User::shared()->getUserID()}}, "", kRequestGameStatsByCandidateAndCategory);
}

void StatMenuLayer::onExit() {
    // Listening ends before the lists are emptied. The table itself stays a child and is not
    // reloaded here; the index checks in rowSize and tableCellAtIndex cover a request for a row
    // that is gone.
    stopListening();
    entries_.clear();
    categories_.clear();
    candidates_.clear();
    CMLayerParent::onExit();
}

// ---- the reply ----

void StatMenuLayer::serverResponseComplete(const std::string& json, std::string, int tag) {
    // Replies to other requests are ignored. The entries are dropped here in any case, but
    // saveAllData replaces the records only when the reply can be read, so an unreadable one
    // builds the rows again from the records already held.
    if (tag != kRequestGameStatsByCandidateAndCategory) return;
    entries_.clear();
    saveAllData(json);
    addCellInSection();
    // By now entries_ is complete, as both branches make the table read it. A table made on an
    // earlier visit is reused.
    if (!table_) {
        createTable();
    } else {
        table_->reloadData();
    }
}

void StatMenuLayer::saveAllData(const std::string& reply) {
    rapidjson::Document document;
    if (!ServerListener::readReply(reply, document)) {
        engine::log("Parser Error");
        return;
    }
    // Cleared only after a successful parse. An array missing from the reply leaves its list
    // empty, and its section then shows just the title row.
    candidates_.clear();
    categories_.clear();
    if (const rapidjson::Value* games = json::findArray(document, "GameStats")) {
        for (const rapidjson::Value& element : games->GetArray()) {
            // The record comes back autoreleased; the RefPtr made by emplace_back keeps it alive
            // after this call. Its texts are std::string members, so nothing points into the
            // document once that goes out of scope.
            CandidateRecord* record = CandidateRecord::create();
            record->setCandidateId(json::readString(element, "candidate_id"));
            record->setCandidateName(json::readString(element, "CandidateName"));
            record->setTotalGames(numberOf(element, "totalGamewithThisCandidate"));
            record->setWonGames(numberOf(element, "totalWon"));
            record->setLossGames(numberOf(element, "totalLoss"));
            // The flag belongs to the layer and is not reset per reply: three candidates starting
            // from false get false, true, false, and the first one of the next reply gets true.
            record->setChangeColor(changeColor_);
            changeColor_ = !changeColor_;
            candidates_.emplace_back(record);
        }
    }
    if (const rapidjson::Value* categories = json::findArray(document, "CategoryStats")) {
        for (const rapidjson::Value& element : categories->GetArray()) {
            CategoryData* category = CategoryData::create();
            category->setCategoryId(json::readInt(element, "category_id"));
            category->setCategoryName(json::readString(element, "category_name"));
            category->setTotalQuestion(numberOf(element, "totalGameofThisCat"));
            category->setCorrectAnswer(numberOf(element, "totalRightAnsOfCat"));
            category->setWrongAnswer(numberOf(element, "totalWrongAnsOfCat"));
            categories_.emplace_back(category);
        }
    }
}

// Appends to entries_ without clearing it, so the caller has to empty the list first or the rows
// would show twice. With 6 categories and 4 candidates the table gets 1 + 6 + 1 + 4 = 12 rows.
void StatMenuLayer::addCellInSection() {
    createHeader("Category", "Total", "%Correct");
    for (const auto& category : categories_) addSection(category.get(), kStatsCategoryRow);
    createHeader("Performance", "Games", "%Won");
    for (const auto& candidate : candidates_) addSection(candidate.get(), kStatsCandidateRow);
}

void StatMenuLayer::createHeader(const std::string& name1, const std::string& name2, const std::string& name3) {
    addSection(StatsSection::create(name1, name2, name3), kStatsSectionRow);
}

// The type must match the class of cellObject, since tableCellAtIndex chooses its cast by it.
// StatsCellsData refuses a null object in init, and the check keeps such an entry out of the list.
void StatMenuLayer::addSection(engine::Ref* cellObject, StatsCellsDataSection type) {
    if (StatsCellsData* entry = StatsCellsData::create(cellObject, type)) entries_.emplace_back(entry);
}

void StatMenuLayer::serverListenerResponseFaliure() {
    // Rows already on screen stay, as entries_ is not touched here.
    showRespondingFailed();
}

void StatMenuLayer::serverResponseError(int, std::string) {}

// ---- the table ----

void StatMenuLayer::createTable() {
    // Without a tab bar both edges are worked out from nullptr instead of a bar.
    const parts::TableArea area = parts::tableAreaUnderTopBar(tabBar_ ? tabBar_->getTopBar() : nullptr,
                                                              parts::topEdgeOf(tabBar_ ? tabBar_->getBottomBar() : nullptr));
    table_ = engine::TableView::create(this, area.size);
    table_->setDelegate(this);
    table_->setDirection(engine::ScrollView::Direction::VERTICAL);
    table_->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    table_->setPosition(area.origin);
    // The node tree owns the table from here on; table_ is a plain pointer to that child.
    addChild(table_);
    table_->reloadData();
}

engine::Size StatMenuLayer::rowSize(int idx) const {
    const engine::Size visible = Utility::getVisibleSize();
    // A negative idx turns into a huge unsigned number and fails the range check like one past the
    // end; both get the height of a record row. On a visible height of 1000 a title row is 50 high
    // and a record row 70.
    const std::size_t index = static_cast<std::size_t>(idx);
    const bool section = index < entries_.size() && entries_[index]->getIsSection();
    return {visible.width, visible.height * (section ? kSectionRowShare : kRowShare)};
}

int StatMenuLayer::numberOfCellsInTableView(engine::TableView*) { return static_cast<int>(entries_.size()); }

engine::Size StatMenuLayer::tableCellSizeForIndex(engine::TableView*, int idx) { return rowSize(idx); }

engine::TableViewCell* StatMenuLayer::tableCellAtIndex(engine::TableView* table, int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = engine::TableViewCell::create();
    // A dequeued cell still holds the row it showed before. It may also have had the other height,
    // hence the new content size.
    cell->removeAllChildren();
    cell->setContentSize(rowSize(idx));
    const std::size_t index = static_cast<std::size_t>(idx);
    if (index >= entries_.size()) return cell;
    StatsCellsData* entry = entries_[index].get();
    engine::Node* row = nullptr;
    // Entries hold their object as a plain Ref, and the kind tells which class to cast to. On a
    // mismatch the cast gives null and the row builder returns null.
    switch (entry->getSectionType()) {
        case kStatsSectionRow:
            row = createHeaderSprite(dynamic_cast<StatsSection*>(entry->getCellObject()));
            break;
        case kStatsCategoryRow:
            row = createCategorySprite(dynamic_cast<CategoryData*>(entry->getCellObject()));
            break;
        case kStatsCandidateRow:
            row = createCandidateSprite(dynamic_cast<CandidateRecord*>(entry->getCellObject()));
            break;
    }
    parts::addTo(cell, row);
    return cell;
}

engine::Node* StatMenuLayer::createHeaderSprite(StatsSection* section) {
    if (!section) return nullptr;
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Size size{visible.width, visible.height * kSectionRowShare};
    auto* row = engine::LayerColor::create(engine::Color4B(0, 48, 66, 255), size.width, size.height);
    const float y = size.height / 2;
    // The shares 0.2, 0.6 and 0.8 are also the columns of the category rows, so titles and values
    // line up; a change has to be made in both places. On a width of 1000 they are 200, 600 and
    // 800.
    const std::pair<std::string, float> columns[] = {
        {section->getName1(), 0.2f}, {section->getName2(), 0.6f}, {section->getName3(), 0.8f}};
    for (const auto& [text, share] : columns) {
        if (engine::Label* label = parts::addTo(row, parts::makeLabel(text, parts::kFontBlack, kRowFontSize)))
            label->setPosition(size.width * share, y);
    }
    return row;
}

engine::Node* StatMenuLayer::createCategorySprite(CategoryData* category) {
    if (!category) return nullptr;
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Size size{visible.width, visible.height * kRowShare};
    auto* row = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, size.height);
    const float y = size.height / 2;
    // The id picks the picture: 3 loads "category3.png". If none is found, createSprite returns
    // null.
    parts::addTo(row, createSprite(engine::formatString("category%i.png", category->getCategoryId()), 0,
                                   {size.width * 0.1f, y}));
    if (engine::Label* name = parts::addTo(row, createLabel(category->getCategoryName(), parts::kFontRegular,
                                                            kRowFontSize, 0, {size.width * 0.2f, y}))) {
        // Anchored at the left edge, so that names of different length all begin at the same x.
        name->setAnchorPoint(engine::Vec2{0, 0.5f});
    }
    // The total is kept as float, and "%i" needs an int.
    parts::addTo(row, createLabel(engine::formatString("%i", static_cast<int>(category->getTotalQuestion())),
                                  parts::kFontRegular, kRowFontSize, 0, {size.width * 0.6f, y}));
    parts::addTo(row, createLabel(statsPercentText(category->getCorrectAnswer(), category->getTotalQuestion()),
                                  parts::kFontRegular, kRowFontSize, 0, {size.width * 0.8f, y}));
    return row;
}

engine::Node* StatMenuLayer::createCandidateSprite(CandidateRecord* candidate) {
    if (!candidate) return nullptr;
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Size size{visible.width, visible.height * kRowShare};
    const engine::Color4B colour =
        candidate->getChangeColor() ? engine::Color4B(228, 224, 224, 224) : engine::Color4B(255, 255, 255, 255);
    auto* row = engine::LayerColor::create(colour, size.width, size.height);
    const float y = size.height / 2;

    // Where the name starts when there is no picture; with one, it moves to just right of the
    // picture.
    float nameX = size.width * 0.2f;
    engine::Sprite* picture = Utility::getCandidateImageFromFile(candidate->getCandidateId());
    engine::Sprite* stencil = parts::spriteNamed("clip.png");
    if (picture) {
        auto* clip = engine::ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.1f);
        clip->addChild(picture);
        const float pictureHeight = picture->getContentSize().height;
        // Fits the picture to 90% of the row height: a row of 70 and a picture 126 high give 0.9 *
        // 70 / 126 = 0.5. A height of 0 keeps scale 1 and avoids the division.
        const float scale = pictureHeight > 0 ? 0.9f * size.height / pictureHeight : 1.0f;
        // Scaling the clip and not the picture shrinks the stencil by the same factor.
        clip->setScale(scale);
        clip->setPosition(size.width * 0.1f, y);
        row->addChild(clip);
        // Counted from the clip's centre, 0.6 of the scaled width is half the picture plus a gap
        // of a tenth. For a picture 100 wide at scale 0.5 in a row of 1000, the name starts at 100
        // + 30 = 130.
        nameX = clip->getPositionX() + 0.6f * picture->getContentSize().width * scale;
    }
    if (engine::Label* name = parts::addTo(row, createLabel(candidate->getCandidateName(), parts::kFontRegular,
                                                            kRowFontSize, 0, {nameX, y}))) {
        name->setAnchorPoint(engine::Vec2{0, 0.5f});
        name->setHorizontalAlignment(engine::TextHAlignment::LEFT);
    }
    parts::addTo(row, createLabel(engine::formatString("%i", static_cast<int>(candidate->getTotalGames())),
                                  parts::kFontRegular, kRowFontSize, 0, {size.width * 0.6f, y}));
    parts::addTo(row, createLabel(statsPercentText(candidate->getWonGames(), candidate->getTotalGames()),
                                  parts::kFontRegular, kRowFontSize, 0, {size.width * 0.8f, y}));
    return row;
}

engine::Label* StatMenuLayer::createLabel(const std::string& text, const std::string& font, float size, int tag,
                                          const engine::Vec2& position) {
    // Sets the text colour of the record rows; title rows call makeLabel directly and do not get
    // it. Callers must expect null.
    engine::Label* label = parts::makeLabel(text, font, size, kRowTextColor);
    if (!label) return nullptr;
    label->setTag(tag);
    label->setPosition(position);
    return label;
}

engine::Sprite* StatMenuLayer::createSprite(const std::string& image, int tag, const engine::Vec2& position) {
    engine::Sprite* sprite = Utility::getSpriteFromCache(image);
    if (!sprite) return nullptr;
    sprite->setTag(tag);
    sprite->setPosition(position);
    return sprite;
}

}  // namespace caucora
