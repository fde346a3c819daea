#pragma once
// One row of a TableView. The table places it and records its index; the data source fills
// it. A cell that scrolls out of sight, or every cell on `reloadData`, goes back to the
// table's queue of reusable cells with its children still in it: a data source that takes
// a cell from `dequeueCell` rebuilds or updates what it shows.

#include "engine/Node.hpp"

namespace engine {

class TableViewCell : public Node {
public:
    static constexpr int INVALID_INDEX = -1;

    static TableViewCell* create();

    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }
    // Forgets the index (the cell is waiting for reuse).
    void reset() { idx_ = INVALID_INDEX; }

    TableViewCell() = default;
    ~TableViewCell() override = default;

private:
    int idx_ = INVALID_INDEX;
};

}  // namespace engine
