#pragma once
// The create-game screen: the player picks the candidate to play from the party's grid, an
// opponent (Random or Friends) and a mode (Full Primary or Super Tuesday), then Play Now.
// A random game is created at once and opens on the map; a friend game goes on to the
// friends screen. Choosing Friends without a Facebook login first links the account, and
// Friends is chosen only once the server has confirmed the link. First visits are led
// through the screen by a chain of hints.
//
// Every visit starts with Full Primary, Random and the player's own candidate.

#include <string>

#include "app/CMSceneParent.hpp"
#include "app/HostMessage.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TableView.hpp"
#include "menus/TutorialDelegate.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class Label;
class LayerColor;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class CMChallengeLayer : public CMLayerParent,
                         public ServerDelegate,
                         public engine::TableViewDataSource,
                         public engine::TableViewDelegate,
                         public TutorialDelegate {
public:
    static constexpr int kRandomTag = 6001;
    static constexpr int kFriendsTag = 6002;
    static constexpr int kPanelTag = 6005;
    static constexpr int kPlayNowTag = 6006;
    static constexpr int kMoreArrowTag = 6008;
    static constexpr int kMoreLabelTag = 6009;
    static constexpr int kCloseTag = 6010;
    static constexpr int kFullPrimaryTag = 6011;
    static constexpr int kSuperTuesdayTag = 6012;
    static constexpr const char* kHostGroup = "CMChallengeLayer";

    static constexpr const char* kCandidateHint = "Select your candidate.";
    static constexpr const char* kOpponentHint = "Choose a random opponent or challenge friends(link Facebook account.)";
    static constexpr const char* kModeHint =
        "Choose Full Primary game mode to simulate the state-by-state battle to the nomination. Choose Super Tuesday "
        "game mode for a 25 question/12 minute shootout where the player with the most correct answers wins.";
    static constexpr const char* kPlayNowHint = "Press the Play Now button to start.";

    static CMChallengeLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void menuCallBack(engine::Ref* sender);
    // The host's reply "loginDetailViaFacebook" to "facebookLogin": the Facebook profile,
    // linked to the account.
    void loginDetailViaFacebook(const HostParams& profile);
    void addTutorial();

    int getSelectedMode() const { return selectedMode_; }
    int getSelectedOpponent() const { return selectedOpponent_; }
    int getSelectedCandidate() const { return selectedCandidate_; }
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

    void didFinishTutorial() override;

    CMChallengeLayer() = default;
    ~CMChallengeLayer() override;

private:
    void addSelectionMode();
    void buildTop();
    void createTable();
    void removeIfLess(bool fewer);
    engine::Node* createRowForTable(int row, const engine::Size& size);
    void createRowCell(int candidateIndex, engine::Node* row, int factor);
    void setMenuItemSpriteFrame(const engine::Color3B& colour, engine::MenuItemSprite* item);
    void chooseOpponent(int tag);
    void chooseMode(int tag);
    void hint(const char* text);
    void playNow();
    engine::Size rowSize() const;

    engine::LayerColor* background_ = nullptr;  // child
    engine::RefPtr<engine::Sprite> marker_;
    engine::TableView* tableView_ = nullptr;    // in the panel
    engine::Sprite* panel_ = nullptr;
    engine::MenuItemSprite* fullPrimary_ = nullptr;
    engine::MenuItemSprite* superTuesday_ = nullptr;
    engine::MenuItemSprite* friends_ = nullptr;
    engine::MenuItemSprite* random_ = nullptr;
    engine::Label* opponentLabel_ = nullptr;
    engine::Node* playNowMenu_ = nullptr;
    int selectedMode_ = kFullPrimaryTag;
    int selectedOpponent_ = kRandomTag;
    int selectedCandidate_ = 0;
    bool built_ = false;
};

}  // namespace caucora
