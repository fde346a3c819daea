#pragma once
// The friends screen: the player's Facebook friends who play the game, three per row, each
// with the picture of the candidate the friend plays. Friends who cannot take a new game are
// dimmed and cannot be chosen; the first available friend is chosen without a tap. "Start"
// creates the game against the chosen friend and opens it on the map.
//
// On entry the screen asks the host for the Facebook access token and sends it, with the
// choices made on the create-game screen, to fetch the friends (once per visit).

#include <string>
#include <vector>

#include "app/CMSceneParent.hpp"
#include "app/HostMessage.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TableView.hpp"
#include "engine/Value.hpp"
#include "menus/TutorialDelegate.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class LayerColor;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class AllFriends;

class GameWithFriendLayer : public CMLayerParent,
                            public ServerDelegate,
                            public engine::TableViewDataSource,
                            public engine::TableViewDelegate,
                            public TutorialDelegate {
public:
    static constexpr int kPanelTag = 1001;
    static constexpr int kStartTag = 1002;
    static constexpr int kBackTag = 1003;
    static constexpr int kMoreArrowTag = 1004;
    static constexpr int kMoreLabelTag = 1005;
    static constexpr int kButtonTitleTag = 3000;
    static constexpr const char* kHostGroup = "GameWithFriendLayer";

    // `gameMap`: "User_ID", "Candidate_ID" and "game_mode" from the create-game screen.
    static GameWithFriendLayer* create(const engine::ValueMap& gameMap);
    bool init(const engine::ValueMap& gameMap);
    void onEnter() override;
    void onExit() override;

    // The host's reply "sendAccessToken" to "facebookAccessToken": {"id", "FB_ACCESS_TOKEN", ...}.
    void sendAccessToken(const HostParams& facebook);
    void menuCallBack(engine::Ref* sender);
    // Shows or hides the "more" arrow and label.
    void visibleState(bool visible);

    const std::vector<engine::RefPtr<AllFriends>>& getFriends() const { return friends_; }
    int getSelectedFriend() const { return selectedFriend_; }
    bool isFriendChosen() const { return friendChosen_; }
    const engine::ValueMap& getGameMap() const { return gameMap_; }
    engine::TableView* getTableView() const { return tableView_; }
    engine::Sprite* getPanel() const { return panel_; }
    engine::Sprite* getSelectionMarker() const { return marker_.get(); }

    // ---- ServerDelegate ----
    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int, std::string) override {}

    // ---- table ----
    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;

    void didFinishTutorial() override;

    GameWithFriendLayer() = default;
    ~GameWithFriendLayer() override;

private:
    void build();
    void createTable();
    engine::Node* createRowForTable(int row, const engine::Size& size);
    void createRowCell(AllFriends& friendRecord, engine::Node* row, int factor);
    void readFriends(const std::string& json);
    void choose(engine::Node* picture, int index);
    engine::Size rowSize() const;

    engine::ValueMap gameMap_;
    std::vector<engine::RefPtr<AllFriends>> friends_;
    int selectedFriend_ = -1;
    bool friendChosen_ = false;
    engine::LayerColor* background_ = nullptr;  // child
    engine::RefPtr<engine::Sprite> marker_;
    engine::Sprite* panel_ = nullptr;
    engine::TableView* tableView_ = nullptr;  // in the panel, once the friends arrived
    bool built_ = false;
};

}  // namespace caucora
