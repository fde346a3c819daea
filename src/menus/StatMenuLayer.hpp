#pragma once
// The "Statistics" tab of the lobby: the player's record as the server keeps it, in one
// scrolling table of two titled sections — per category the questions answered and the share
// answered correctly ("Category", "Total", "%Correct"), per candidate played the games and
// the share won ("Performance", "Games", "%Won"). Every visit asks the server anew
// (gameStatsByCandidateAndCategory); nothing is stored on the device.
//
// The table spans the tab bar's top bar and fills the room between the two bars; it exists
// once the first reply is in, and later replies reload it. Candidate rows alternate in colour;
// the alternation carries on from one reply to the next.

#include <string>
#include <vector>

#include "app/CMSceneParent.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TableView.hpp"
#include "menus/StatMenuLayerRecords.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace caucora {

class UIMenuLayer;

class StatMenuLayer : public CMLayerParent,
                      public ServerDelegate,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate {
public:
    static StatMenuLayer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // The lobby's frame, handed over by the menu scene before the layer is added.
    void setTabBar(UIMenuLayer* tabBar);
    UIMenuLayer* getTabBar() const { return tabBar_.get(); }
    // Called by the menu scene when the tab is shown; there is nothing to do then.
    void activeWhenVisible() {}

    void saveAllData(const std::string& reply);
    void addCellInSection();
    void createHeader(const std::string& name1, const std::string& name2, const std::string& name3);
    void addSection(engine::Ref* cellObject, StatsCellsDataSection type);
    void createTable();
    engine::Node* createHeaderSprite(StatsSection* section);
    engine::Node* createCategorySprite(CategoryData* category);
    engine::Node* createCandidateSprite(CandidateRecord* candidate);
    engine::Label* createLabel(const std::string& text, const std::string& font, float size, int tag,
                               const engine::Vec2& position);
    engine::Sprite* createSprite(const std::string& image, int tag, const engine::Vec2& position);

    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;

    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    const std::vector<engine::RefPtr<StatsCellsData>>& getEntries() const { return entries_; }
    engine::TableView* getTable() const { return table_; }

    StatMenuLayer() = default;
    ~StatMenuLayer() override;

private:
    engine::RefPtr<UIMenuLayer> tabBar_;
    bool changeColor_ = false;
    std::vector<engine::RefPtr<CategoryData>> categories_;
    std::vector<engine::RefPtr<CandidateRecord>> candidates_;
    std::vector<engine::RefPtr<StatsCellsData>> entries_;
    engine::TableView* table_ = nullptr;  // a child, after the first reply
    engine::Size rowSize(int idx) const;
};

}  // namespace caucora
