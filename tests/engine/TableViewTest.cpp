/*
 * Drives a table view through a running scene and synthetic touches, and checks which rows it
 * builds, where they sit and which touch counts as a tap. One object serves as data source and
 * delegate: it counts cells, logs taps and runs optional hooks, through which a test re-enters the
 * table from its own callbacks. Touches go straight to the director's dispatcher, so results can
 * be checked right after the call. With y pointing up and 20 rows of 100 in a 300-high view, the
 * offset runs from -1700 (row 0 on top) to 0 (row 19 at the bottom).
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "engine/TableView.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using Phase = EventTouch::Phase;

namespace {

// Cells of 300 x `rowHeight`; counts what it builds and what is tapped.
struct Rows : TableViewDataSource, TableViewDelegate {
    int numberOfCellsInTableView(TableView*) override { return count; }
    Size tableCellSizeForIndex(TableView*, int) override { return Size(300, rowHeight); }
    TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
        }
        cell->setContentSize(Size(300, rowHeight));
        asked.push_back(idx);
        // Runs with the cell already taken or made but not yet returned, so a reload from the hook
        // lands while the table is still waiting for this row.
        if (onAsked) onAsked(table, idx);
        return cell;
    }
    void tableCellTouched(TableView* table, TableViewCell* cell) override {
        // Noted before the hook, which may remove the table and with it the cell.
        touched.push_back(cell->getIdx());
        if (onTouched) onTouched(table, cell);
    }
    void scrollViewDidScroll(ScrollView* view) override {
        ++scrolls;
        if (onScrolled) onScrolled(view);
    }

    int count = 20;
    float rowHeight = 100;
    int created = 0;
    int scrolls = 0;
    std::vector<int> asked;
    std::vector<int> touched;
    std::function<void(TableView*, TableViewCell*)> onTouched;
    std::function<void(TableView*, int)> onAsked;
    std::function<void(ScrollView*)> onScrolled;
};

// A 300 x 300 top-down table at (100, 200).
class TableViewTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = Scene::create();
        runScene(scene_);
    }

    // Fill order and delegate are set before the reload so that the first build already uses them.
    // The scene takes ownership through addChild; table_ is a plain pointer and is not usable once
    // a removed table is destroyed.
    TableView* makeTable() {
        table_ = TableView::create(&rows_, Size(300, 300));
        table_->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        table_->setDelegate(&rows_);
        table_->reloadData();
        table_->setPosition(100, 200);
        scene_->addChild(table_);
        return table_;
    }

    std::set<int> indicesInSight() const {
        std::set<int> in;
        for (const auto& cell : table_->getCellsInSight()) in.insert(cell->getIdx());
        return in;
    }
    // The world point at the centre of row `idx` (the table at its top).
    Vec2 rowCentre(int idx) const {
        // offsetFromIndex gives the cell's lower left corner in the container, and 150 is half the
        // width. Converting through the container includes the current scroll offset: at the top,
        // row 1 starts at 1800, so its centre is at y = 200 - 1700 + 1850 = 350.
        return table_->getContainer()->convertToWorldSpace(table_->offsetFromIndex(idx) + Vec2(150, rows_.rowHeight / 2));
    }

    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    void press(Vec2 p) { dispatcher()->dispatchTouch(Phase::Began, 0, p); }
    void move(Vec2 p) { dispatcher()->dispatchTouch(Phase::Moved, 0, p); }
    void release(Vec2 p) { dispatcher()->dispatchTouch(Phase::Ended, 0, p); }

    Scene* scene_ = nullptr;
    TableView* table_ = nullptr;
    Rows rows_;
};

TEST_F(TableViewTest, ATopDownTableStartsWithCellZeroAtTheTopAndBuildsOnlyWhatShows) {
    makeTable();
    EXPECT_EQ(table_->getContainerSize(), Size(300, 2000));
    // 300 - 2000 gives -1700, at which rows 0 to 2 fill the view exactly; row 3 only touches its
    // lower edge and stays unbuilt.
    EXPECT_EQ(table_->getContentOffset(), table_->minContainerOffset());
    EXPECT_EQ(indicesInSight(), (std::set<int>{0, 1, 2}));
    // Cell 0 fills the top 100 points of the view.
    const Vec2 cellZero = table_->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 0));
    EXPECT_EQ(cellZero, Vec2(100, 400));
    EXPECT_EQ(table_->cellAtIndex(3), nullptr);
}

TEST_F(TableViewTest, ScrollingQueuesCellsThatLeaveAndReusesThemForCellsThatCome) {
    makeTable();
    const int createdAtStart = rows_.created;
    table_->setContentOffset(table_->minContainerOffset() + Vec2(0, 150));
    // Offset -1550 shows the stretch from 150 to 450 below the top, which cuts rows 1 and 4, so
    // four cells are needed instead of three.
    EXPECT_EQ(indicesInSight(), (std::set<int>{1, 2, 3, 4}));
    // Walk the whole list: the number of cells ever made stays at what one view needs.
    for (float y = table_->minContainerOffset().y; y <= 0; y += 37) table_->setContentOffset(Vec2(0, y));
    // The steps of 37 end at -1700 + 45 x 37 = -35, so the last position is set by hand.
    table_->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(indicesInSight(), (std::set<int>{17, 18, 19}));
    // The one extra cell is the fourth row seen at unaligned offsets.
    EXPECT_LE(rows_.created, createdAtStart + 1);
    EXPECT_EQ(table_->cellAtIndex(19)->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 200));
}

TEST_F(TableViewTest, ReloadAsksAgainAndKeepsTheOffsetInBounds) {
    makeTable();
    table_->setContentOffset(Vec2(0, 0));  // the end of the list
    rows_.count = 4;
    rows_.asked.clear();
    table_->reloadData();
    // Four rows allow offsets from -100 to 0, so the old 0 stays valid and now shows the lower
    // three.
    EXPECT_EQ(table_->getContainerSize(), Size(300, 400));
    EXPECT_EQ(table_->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(indicesInSight(), (std::set<int>{1, 2, 3}));

    // A short list sits at the top of the view and cannot move.
    rows_.count = 2;
    table_->reloadData();
    // Two rows need only 200, so the container is stretched to the view's 300 and row 0 takes the
    // band from 200 to 300.
    EXPECT_EQ(table_->getContainerSize(), Size(300, 300));
    EXPECT_EQ(table_->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(table_->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 400));

    rows_.count = 0;
    table_->reloadData();
    EXPECT_TRUE(table_->getCellsInSight().empty());
    EXPECT_EQ(table_->indexFromOffset(Vec2(10, 250)), TableViewCell::INVALID_INDEX);
}

// A data source that reloads the table while it is asked for a cell (its rows changed) still
// leaves every cell in sight built and in its place.
TEST_F(TableViewTest, AReloadFromInsideTheDataSourceLeavesNoGap) {
    makeTable();
    // Row 3 comes in with the scroll below, so the reload happens in the middle of that update.
    rows_.onAsked = [this](TableView* table, int idx) {
        if (idx != 3) return;
        // Cleared first because the reload asks for row 3 again and would otherwise recurse.
        rows_.onAsked = nullptr;
        table->reloadData();
    };
    table_->setContentOffset(table_->minContainerOffset() + Vec2(0, 150));
    EXPECT_EQ(indicesInSight(), (std::set<int>{1, 2, 3, 4}));
    for (const auto& cell : table_->getCellsInSight()) {
        EXPECT_EQ(cell->getPosition(), table_->offsetFromIndex(cell->getIdx())) << cell->getIdx();
        EXPECT_EQ(cell->getParent(), table_->getContainer()) << cell->getIdx();
    }
}

TEST_F(TableViewTest, ATouchThatStaysOnItsCellIsATapAndADragIsNot) {
    makeTable();
    struct Case {
        const char* name;
        Vec2 moveBy;
        bool tap;
    };
    const Case cases[] = {
        {"still", Vec2(0, 0), true},
        {"sideways swipe, no scroll", Vec2(120, 0), true},
        {"below the scroll threshold", Vec2(0, ScrollView::kScrollThreshold - 1), true},
        {"a drag", Vec2(0, 40), false},
    };
    for (const Case& c : cases) {
        rows_.touched.clear();
        // A drag leaves the table scrolled, and rowCentre follows the offset, so each case starts
        // from the top.
        table_->setContentOffset(table_->minContainerOffset());
        const Vec2 start = rowCentre(1);
        press(start);
        move(start + c.moveBy);
        release(start + c.moveBy);
        // The drag of 40 stays within the 50 points between the row's centre and its edge, so it
        // is the scrolling, not a change of row, that rules out the tap.
        EXPECT_EQ(rows_.touched, c.tap ? std::vector<int>{1} : std::vector<int>{}) << c.name;
        advance(0.5f);
    }

    // Ending on the neighbouring cell without scrolling is no tap.
    rows_.touched.clear();
    // The row reaches 50 points below its centre: the press is 2 points above that edge and the
    // release 2 points below it, in row 2.
    const Vec2 nearEdge = rowCentre(1) + Vec2(0, -48);
    press(nearEdge);
    move(nearEdge + Vec2(0, -4));
    release(nearEdge + Vec2(0, -4));
    EXPECT_TRUE(rows_.touched.empty());
}

// Turning touch off and on while a finger is down lets a second finger be tracked; the end of
// the first one, still claimed by the dispatcher, is not the second one's tap.
TEST_F(TableViewTest, OnlyTheTrackedFingerTaps) {
    makeTable();
    const Vec2 row = rowCentre(1);
    dispatcher()->dispatchTouch(Phase::Began, 0, row);
    table_->setTouchEnabled(false);
    table_->setTouchEnabled(true);
    // Both fingers are on the same row, so a tap wrongly taken from finger 0 would not be hidden
    // by its position.
    dispatcher()->dispatchTouch(Phase::Began, 1, row);
    dispatcher()->dispatchTouch(Phase::Ended, 0, row);
    EXPECT_TRUE(rows_.touched.empty()) << "the untracked finger tapped";
    EXPECT_TRUE(table_->isDragging());
    dispatcher()->dispatchTouch(Phase::Ended, 1, row);
    EXPECT_EQ(rows_.touched, std::vector<int>{1});

    // Cancelling the untracked finger leaves the tracked one's tap alone.
    rows_.touched.clear();
    dispatcher()->dispatchTouch(Phase::Began, 0, row);
    table_->setTouchEnabled(false);
    table_->setTouchEnabled(true);
    dispatcher()->dispatchTouch(Phase::Began, 1, row);
    dispatcher()->dispatchTouch(Phase::Cancelled, 0, row);
    dispatcher()->dispatchTouch(Phase::Ended, 1, row);
    EXPECT_EQ(rows_.touched, std::vector<int>{1});
}

TEST_F(TableViewTest, ListenersOnTheCellsSeeTheEndOfATouchBeforeTheTap) {
    makeTable();
    std::vector<std::string> order;
    rows_.onTouched = [&](TableView*, TableViewCell*) { order.push_back("tap"); };
    auto* marker = Node::create();
    marker->setContentSize(Size(300, 100));
    table_->cellAtIndex(0)->addChild(marker);
    auto* listener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, without which onTouchEnded would not be called. The table
    // receives the same touch, as the tap in the expected order shows.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [&](Touch*, Event*) { order.push_back("cell child"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, marker);

    press(rowCentre(0));
    release(rowCentre(0));
    EXPECT_EQ(order, (std::vector<std::string>{"cell child", "tap"}));
}

TEST_F(TableViewTest, TheTapOrScrollHandlerMayReloadOrRemoveTheTable) {
    makeTable();
    rows_.onTouched = [](TableView* table, TableViewCell*) {
        table->reloadData();
        // After the removal the table may have no owner left while its own touch handler is still
        // running.
        table->removeFromParent();
    };
    frame();  // the pool lets go of the factory's reference: the scene graph holds the table alone
    press(rowCentre(2));
    release(rowCentre(2));
    EXPECT_EQ(rows_.touched, std::vector<int>{2});
    EXPECT_EQ(scene_->getChildrenCount(), 0u);

    // The same during a drag, from the scroll report.
    makeTable();
    rows_.onScrolled = [this](ScrollView* view) {
        rows_.onScrolled = nullptr;
        view->removeFromParent();
    };
    frame();
    // Taken before the move, since rowCentre reads the table and the move already removes it.
    const Vec2 start = rowCentre(1);
    press(start);
    move(start + Vec2(0, 40));
    release(start + Vec2(0, 40));
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(TableViewTest, ADragPastTheTopIsReportedAndBouncesBack) {
    makeTable();
    rows_.scrolls = 0;
    const Vec2 start = rowCentre(1);
    press(start);
    // The finger goes from y = 350 to 150, below the table's lower edge at 200, and still drags
    // it.
    move(start + Vec2(0, -200));
    EXPECT_TRUE(table_->isDragging());
    // Past the edge the content follows the finger one to one: the offset is -1900, and row 0
    // occupies the lowest 100 points of the view.
    EXPECT_FLOAT_EQ(table_->minContainerOffset().y - table_->getContentOffset().y, 200.0f);
    EXPECT_EQ(indicesInSight(), (std::set<int>{0})) << "only row 0 still shows, low in the view";
    release(start + Vec2(0, -200));
    advance(0.5f);
    EXPECT_EQ(table_->getContentOffset(), table_->minContainerOffset());
    EXPECT_GE(rows_.scrolls, 3);
    EXPECT_EQ(indicesInSight(), (std::set<int>{0, 1, 2}));
}

}  // namespace
