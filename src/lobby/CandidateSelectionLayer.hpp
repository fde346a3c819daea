#pragma once
// Candidate selection, in two flows told apart by the value "SelectionType":
//  - registration (1): the last step of creating an account. The first candidate is chosen
//    without a tap, there is no close button, and "Select Candidate" completes the
//    registration request; the reply logs the player in and opens the games list;
//  - change of candidate (any other type): the player's current candidate is marked; the
//    choice is stored on this device and the screen returns to the settings.

#include <string>

#include "app/CMSceneParent.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TableView.hpp"
#include "engine/Value.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class LayerColor;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class CandidateSelectionLayer : public CMLayerParent,
                                public ServerDelegate,
                                public engine::TableViewDataSource,
                                public engine::TableViewDelegate {
public:
    static constexpr int kRegistration = 1;
    static constexpr int kPanelTag = 6005;
    static constexpr int kSelectTag = 6006;
    static constexpr int kMoreArrowTag = 6008;
    static constexpr int kMoreLabelTag = 6009;
    static constexpr int kCloseTag = 6010;
    static constexpr int kButtonTitleTag = 3000;

    static CandidateSelectionLayer* create(const engine::ValueMap& values);
    bool init(const engine::ValueMap& values);
    void onEnter() override;
    void onExit() override;

    void menuCallBack(engine::Ref* sender);
    bool isRegistration() const { return selectionType_ == kRegistration; }
    int getSelectedCandidate() const { return selectedCandidate_; }
    const std::string& getCandidateName() const { return candidateName_; }
    bool isMarkerPlaced() const { return markerPlaced_; }
    const engine::ValueMap& getValues() const { return values_; }
    engine::Sprite* getSelectionMarker() const { return marker_.get(); }
    engine::TableView* getTableView() const { return tableView_; }
    engine::LayerColor* getBackground() const { return background_; }

    // ---- ServerDelegate ----
    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    // ---- table ----
    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;

    CandidateSelectionLayer() = default;
    ~CandidateSelectionLayer() override;

private:
    void build();
    void createTable();
    void removeIfLess(bool fewer);
    engine::Node* createRowForTable(int row, const engine::Size& size);
    void createRowCell(int candidateIndex, engine::Node* row, int factor);
    void completeRegistration(const std::string& json);
    engine::Size rowSize() const;

    engine::ValueMap values_;
    int selectionType_ = kRegistration;
    int selectedCandidate_ = 0;
    std::string candidateName_;
    bool markerPlaced_ = false;
    engine::LayerColor* background_ = nullptr;  // child
    engine::RefPtr<engine::Sprite> marker_;
    engine::Sprite* panel_ = nullptr;
    engine::TableView* tableView_ = nullptr;
    bool built_ = false;
};

}  // namespace caucora
