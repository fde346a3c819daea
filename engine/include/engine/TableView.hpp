#pragma once
// A vertical list of cells on a ScrollView, built from a data source.
//
// Data. The data source says how many cells there are, the size of each and, when asked,
// builds the cell for an index (taking one from `dequeueCell()` when it can). Only the cells
// that intersect the view are built and kept in the container; a cell that scrolls out of
// sight goes to the queue of reusable cells. `reloadData()` asks the data source again for
// everything: every cell is queued, the sizes are read anew and the visible cells rebuilt.
// The data source may reload the table from inside `tableCellAtIndex`.
//
// Layout. Cells are stacked along y, each as wide as its size says, at x = 0. With the
// TOP_DOWN fill order cell 0 is at the top of the container, with BOTTOM_UP at its bottom.
// The container is as tall as all cells together, and never shorter than the view, so a
// short list sits at the top (TOP_DOWN) or bottom (BOTTOM_UP) of the view. The first reload
// shows the start of the list; later reloads keep the offset, moved back into bounds unless
// the finger is on the list.
//
// Taps. A touch that begins on a cell and ends on the same cell without having scrolled is a
// tap: the delegate's `tableCellTouched` is told after every listener drawn above the table
// has seen the end of that touch. Sideways movement does not scroll a vertical table, so a
// horizontal swipe that ends on its cell is a tap too; swipe recognisers on the rows tell the
// two apart.
//
// The data source and the delegate are not owned; they must outlive the table (usually they
// are an ancestor of it).

#include <vector>

#include "engine/RefPtr.hpp"
#include "engine/ScrollView.hpp"
#include "engine/TableViewCell.hpp"

namespace engine {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfCellsInTableView(TableView* table) = 0;
    virtual Size tableCellSizeForIndex(TableView* table, int idx) = 0;
    // A cell for the index (a new one, or one from `dequeueCell`); nullptr leaves a gap.
    virtual TableViewCell* tableCellAtIndex(TableView* table, int idx) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    // Builds the table and loads its cells once.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(const Size& viewSize) override;

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // Also becomes the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }

    // Changing the order lays the cells out again.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    void reloadData();
    // A reusable cell, or nullptr when the queue is empty. It is autoreleased: add it to the
    // table by returning it from `tableCellAtIndex`.
    TableViewCell* dequeueCell();
    // The built cell of an index, or nullptr when that cell is not in sight.
    TableViewCell* cellAtIndex(int idx) const;
    // The cells in sight, in no particular order.
    const std::vector<RefPtr<TableViewCell>>& getCellsInSight() const { return cellsUsed_; }
    int getNumberOfCells() const { return static_cast<int>(cellSizes_.size()); }
    // Where a cell lies in the container's coordinates (bottom-left corner).
    Vec2 offsetFromIndex(int idx) const;
    // The cell index at a point in the container's coordinates, or INVALID_INDEX.
    int indexFromOffset(const Vec2& containerPoint) const;

    void onExit() override;

    TableView();
    ~TableView() override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onContentOffsetChanged() override;

private:
    void updateCellGeometry();
    void updateCellsInSight();
    void placeCellsInSight();
    void queueCell(const RefPtr<TableViewCell>& cell);
    // Distance from the list's start (top for TOP_DOWN) to a cell's leading edge.
    float distanceFromStart(int idx) const { return cellStarts_[static_cast<std::size_t>(idx)]; }
    float distanceFromStartAt(float containerY) const;
    TableViewCell* cellAtWorldPoint(const Vec2& worldPoint) const;

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BOTTOM_UP;
    std::vector<Size> cellSizes_;
    std::vector<float> cellStarts_;  // running sums of the heights before each cell
    std::vector<RefPtr<TableViewCell>> cellsUsed_;
    std::vector<RefPtr<TableViewCell>> cellsFreed_;
    RefPtr<TableViewCell> touchedCell_;
    bool laidOut_ = false;
    bool updatingCells_ = false;
    bool reloadedWhileUpdating_ = false;  // the data source reloaded while asked for a cell
};

}  // namespace engine
