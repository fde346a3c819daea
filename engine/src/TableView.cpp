/*
 * Shows a vertical list by placing only the cells that cross the visible band and queueing those
 * that leave it for reuse. updateCellGeometry() asks the data source for count and sizes and
 * stores each cell's distance from the start of the list, which hit testing and placement share
 * for both fill orders. A changed scroll offset leads through onContentOffsetChanged() to
 * placeCellsInSight(), and reloadData() queues the placed cells, rebuilds the geometry and sets
 * the offset. A touch remembers its cell and is reported only if it ends on that cell without
 * scrolling.
 */
#include "engine/TableView.hpp"

#include <algorithm>

#include "engine/Touch.hpp"

namespace engine {

TableViewCell* TableViewCell::create() { return createAutoreleased<TableViewCell>(); }

TableView::TableView() = default;
TableView::~TableView() = default;

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = new TableView();
    if (!table->initWithViewSize(viewSize)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    // Must come before reloadData(), which asks the data source for the cells. With a null one the
    // table is empty.
    table->setDataSource(dataSource);
    table->reloadData();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize) {
    if (!ScrollView::initWithViewSize(viewSize)) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    // Kept here as well, since tableCellTouched() is called through this pointer.
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    // Before the first layout there is nothing to rearrange; the first reloadData() uses the new
    // order.
    if (!laidOut_) return;
    laidOut_ = false;  // show the start of the list in its new place
    reloadData();
}

void TableView::updateCellGeometry() {
    const int count = dataSource_ ? std::max(0, dataSource_->numberOfCellsInTableView(this)) : 0;
    cellSizes_.clear();
    cellStarts_.clear();
    float total = 0;
    for (int i = 0; i < count; ++i) {
        const Size size = dataSource_->tableCellSizeForIndex(this, i);
        cellSizes_.push_back(size);
        cellStarts_.push_back(total);
        // Heights 40, 60 and 50 give starts 0, 40 and 100 and a total of 150. A negative height
        // adds nothing, so the starts stay sorted, as the binary searches need.
        total += std::max(0.0f, size.height);
    }
    const Size view = getViewSize();
    // At least as high as the view, so that a short top-down list sits at the view's top: with a
    // total of 150 in a view of 400, the first 40-high cell gets y = 360.
    setContainerSize(Size{view.width, std::max(total, view.height)});
}

Vec2 TableView::offsetFromIndex(int idx) const {
    if (idx < 0 || idx >= getNumberOfCells()) return Vec2{};
    const float start = distanceFromStart(idx);
    if (fillOrder_ == VerticalFillOrder::BOTTOM_UP) return Vec2{0, start};
    const float height = cellSizes_[static_cast<std::size_t>(idx)].height;
    // Gives the cell's lower edge, with y growing upwards: in a container of 400, a 60-high cell
    // starting at 40 lands at 400 - 40 - 60 = 300.
    return Vec2{0, getContainerSize().height - start - height};
}

float TableView::distanceFromStartAt(float containerY) const {
    return fillOrder_ == VerticalFillOrder::TOP_DOWN ? getContainerSize().height - containerY : containerY;
}

int TableView::indexFromOffset(const Vec2& containerPoint) const {
    const float distance = distanceFromStartAt(containerPoint.y);
    if (cellStarts_.empty() || distance < 0) return TableViewCell::INVALID_INDEX;
    // The last cell starting at or before the point.
    auto after = std::upper_bound(cellStarts_.begin(), cellStarts_.end(), distance);
    if (after == cellStarts_.begin()) return TableViewCell::INVALID_INDEX;
    // With starts 0, 40 and 100, distance 40 makes the search stop at the third cell, so the index
    // is 1.
    const int idx = static_cast<int>(after - cellStarts_.begin()) - 1;
    const Size size = cellSizes_[static_cast<std::size_t>(idx)];
    // Edges included: a point on the line between two cells belongs to the later one.
    if (distance > distanceFromStart(idx) + size.height) return TableViewCell::INVALID_INDEX;
    if (containerPoint.x < 0 || containerPoint.x > size.width) return TableViewCell::INVALID_INDEX;
    return idx;
}

// Searches placed cells only, so null also means a valid index that is out of sight.
TableViewCell* TableView::cellAtIndex(int idx) const {
    for (const auto& cell : cellsUsed_) {
        if (cell->getIdx() == idx) return cell.get();
    }
    return nullptr;
}

TableViewCell* TableView::dequeueCell() {
    if (cellsFreed_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = std::move(cellsFreed_.back());
    cellsFreed_.pop_back();
    // The local reference ends on return; retain and autorelease keep the cell alive long enough
    // for the caller to take it over.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

void TableView::queueCell(const RefPtr<TableViewCell>& cell) {
    getContainer()->removeChild(cell.get(), false);
    cell->reset();
    cellsFreed_.push_back(cell);
}

void TableView::updateCellsInSight() {
    // Asking the data source for a cell may reload the table, which sets the offset and comes back
    // here. The flag stops that nested call, so cellsUsed_ is not changed under the running loops.
    if (updatingCells_ || !dataSource_) return;
    updatingCells_ = true;
    reloadedWhileUpdating_ = false;
    placeCellsInSight();
    // A reload from inside the data source queued the cells placed before it: place them again.
    if (reloadedWhileUpdating_) placeCellsInSight();
    updatingCells_ = false;
}

void TableView::placeCellsInSight() {
    // The part of the container inside the view, as distances from the list's start.
    const float viewHeight = getViewSize().height;
    // With a container of 1000, a view of 400 and offset -600, the view's lower edge is at
    // container y 600. Top-down, that makes the visible band 0 to 400.
    const float bottom = -getContentOffset().y;
    float low = distanceFromStartAt(bottom + viewHeight);
    float high = distanceFromStartAt(bottom);
    // Bottom-up distances grow with y, so the two ends arrive in reverse.
    if (low > high) std::swap(low, high);
    const auto inSight = [&](int idx) {
        if (idx < 0 || idx >= getNumberOfCells()) return false;
        const float start = distanceFromStart(idx);
        return start < high && start + cellSizes_[static_cast<std::size_t>(idx)].height > low;
    };

    // Collected first, because erasing from cellsUsed_ while looping over it would invalidate the
    // loop. The list also holds a reference to each cell until it is queued.
    std::vector<RefPtr<TableViewCell>> leaving;
    for (const auto& cell : cellsUsed_) {
        if (!inSight(cell->getIdx())) leaving.push_back(cell);
    }
    for (const auto& cell : leaving) {
        std::erase(cellsUsed_, cell);
        queueCell(cell);
    }

    auto first = std::upper_bound(cellStarts_.begin(), cellStarts_.end(), low);
    // Starts at the last cell beginning at or before the band: starts 0, 40 and 100 with low 50
    // give index 1. The max covers an empty list and a negative low.
    int idx = std::max(0, static_cast<int>(first - cellStarts_.begin()) - 1);
    // Count and starts are read afresh on each turn, as the data source may reload the table
    // inside the loop.
    for (; idx < getNumberOfCells() && distanceFromStart(idx) < high; ++idx) {
        if (!inSight(idx) || cellAtIndex(idx)) continue;
        RefPtr<TableViewCell> cell = dataSource_->tableCellAtIndex(this, idx);
        // The place stays empty and is asked for again at the next update.
        if (!cell) continue;
        std::erase(cellsFreed_, cell);  // a data source may hand back a queued cell directly
        // A cell that is already in the container is only repositioned, not added twice.
        if (cell->getParent() != getContainer()) {
            cell->removeFromParentAndCleanup(false);
            getContainer()->addChild(cell.get());
        }
        cell->setIdx(idx);
        cell->setPosition(offsetFromIndex(idx));
        cellsUsed_.push_back(cell);
    }
}

void TableView::onContentOffsetChanged() { updateCellsInSight(); }

void TableView::reloadData() {
    const RefPtr<TableView> keepAlive(this);
    if (updatingCells_) reloadedWhileUpdating_ = true;
    touchedCell_.reset();
    const std::vector<RefPtr<TableViewCell>> used = std::move(cellsUsed_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    cellsUsed_.clear();
    for (const auto& cell : used) queueCell(cell);
    updateCellGeometry();

    Vec2 offset;
    if (!laidOut_) {
        laidOut_ = true;
        offset = Vec2{0, fillOrder_ == VerticalFillOrder::TOP_DOWN ? minContainerOffset().y : 0.0f};
    } else {
        offset = getContentOffset();
        // During a drag the offset is left as it is, even out of range, so the list does not jump
        // under the finger.
        if (!isDragging()) offset = clampOffset(offset);
    }
    // The cells were all queued above; they come back through onContentOffsetChanged().
    setContentOffset(offset);
}

TableViewCell* TableView::cellAtWorldPoint(const Vec2& worldPoint) const {
    // The container can reach beyond the view, so without this check a point outside the table
    // could hit a cell.
    if (!isWorldPointInView(worldPoint)) return nullptr;
    return cellAtIndex(indexFromOffset(getContainer()->convertToNodeSpace(worldPoint)));
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    touchedCell_ = cellAtWorldPoint(touch->getLocation());
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    const RefPtr<TableView> keepAlive(this);  // the scroll report may remove the table
    ScrollView::onTouchMoved(touch, event);
    // Once the touch counts as a scroll, it can no longer select a cell.
    if (isTouchMoved()) touchedCell_.reset();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    if (!isTrackedTouch(touch)) return;
    const RefPtr<TableView> keepAlive(this);  // the delegate may remove the table
    // Taken out of the member first, so a reload during the calls below cannot drop the last
    // reference to the cell.
    const RefPtr<TableViewCell> touched = std::move(touchedCell_);
    touchedCell_.reset();
    const bool scrolled = isTouchMoved();
    ScrollView::onTouchEnded(touch, event);
    if (!touched || scrolled || !tableDelegate_) return;
    // Looked up after the scroll view has handled the touch. If the cell was queued or moved away
    // meanwhile, the lookup gives another cell or null and nothing is reported.
    if (cellAtWorldPoint(touch->getLocation()) != touched.get()) return;
    tableDelegate_->tableCellTouched(this, touched.get());
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    if (!isTrackedTouch(touch)) return;
    touchedCell_.reset();
    ScrollView::onTouchCancelled(touch, event);
}

void TableView::onExit() {
    // A table that leaves the scene in mid-touch must not keep the cell for a later touch.
    touchedCell_.reset();
    ScrollView::onExit();
}

}  // namespace engine
