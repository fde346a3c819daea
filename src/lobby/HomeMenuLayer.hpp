#pragma once
// The games list, screen 1 of the lobby: a header with the logo and the Create Game button,
// and the player's games in up to three sections ("Your Turn", "Their Turn", "Games
// Completed"), each game in the server's order.
//
// Rows. Tapping a game in which it is the player's turn opens it (playYourGame, then the
// map); tapping one of the opponent's turn says so. Swiping a row left uncovers its red
// button ("Concede" in progress, "Rematch" completed); swiping right or tapping covers it
// again. A swipe is never also a tap: the tap asks the row's recogniser (tag 1006 in the
// row's content, tag 1004).
//
// Loading. Entering the screen (and the app's return to the foreground, and a push
// notification) loads the list: "clearNotification", getMyGames, badgeCountToZero. Pulling
// the list 180 points or more past its top and letting go loads it again silently, with a
// spinner on the refresh arrow until the reply rebuilds the list. An error reply to the
// load means the player has no games: the list is emptied. A load sent while offline (which
// the channel drops) or a failed exchange loads the list again when the network comes back.
//
// First visits show one-time hints; after every second Super Tuesday game the voting pop-up
// may be offered; the first Create Game of a Facebook player posts about the game once.

#include <string>
#include <vector>

#include "app/CMSceneParent.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TableView.hpp"
#include "menus/TutorialDelegate.hpp"
#include "net/ServerDelegate.hpp"
#include "widgets/SwipeGestureRecognizerDirection.hpp"

namespace engine {
class EventListenerCustom;
class LayerColor;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class CMRunningGames;
class CMTableData;
class Gesture;
class UIMenuLayer;

class HomeMenuLayer : public CMLayerParent,
                      public ServerDelegate,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate,
                      public TutorialDelegate {
public:
    static constexpr int kHeaderTag = 1001;
    static constexpr int kCreateGameTag = 1002;
    static constexpr int kCreateGameMenuTag = 1003;
    static constexpr int kRowContentTag = 1004;
    static constexpr int kRowRecognizerTag = 1006;
    static constexpr int kRowArrowTag = 1007;
    // How far the list must be pulled past its top to reload.
    static constexpr float kRefreshDistance = 180.0f;

    static constexpr const char* kNewPlayerHint = "Click Play New Game to start.";
    static constexpr const char* kSwipeHint =
        "Swipe left on games in progress to concede the race.\u00a0 Swipe left on completed games to have a rematch.";
    static constexpr const char* kTheirTurnText = "Your opponent has the mic, you will get your chance for a rebuttal.";

    static HomeMenuLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Set by the menu scene before the layer is added; the layout hangs off its bars.
    void setTabBar(UIMenuLayer* tabBar);
    UIMenuLayer* getTabBar() const { return tabBar_.get(); }

    // Loads the list from the server.
    void callWhenVisible();

    // ---- model ----
    // Replaces the three game lists from a getMyGames reply; a reply that does not carry an
    // "all_Games" array leaves them as they were.
    void saveAllGames(const std::string& reply);
    // Rebuilds the rows from the three lists and shows them.
    void showAllGames();
    void createSequenceOfCell();
    void createHeader(const std::string& title);
    void addSectionToCell(engine::Ref* object, int sectionType);
    const std::vector<engine::RefPtr<CMTableData>>& getEntries() const { return entries_; }
    const std::vector<engine::RefPtr<CMRunningGames>>& getYourTurnGames() const { return yourTurn_; }
    const std::vector<engine::RefPtr<CMRunningGames>>& getTheirTurnGames() const { return theirTurn_; }
    const std::vector<engine::RefPtr<CMRunningGames>>& getCompletedGames() const { return completed_; }

    // ---- view ----
    engine::TableView* getTableView() const { return tableView_; }
    engine::Sprite* getRefreshArrow() const { return refreshArrow_; }
    int getSlideDistance() const { return slideDistance_; }
    bool isRefreshArmed() const { return refreshArmed_; }
    int getSwipeDirection() const { return swipeDirection_; }
    void setSwipeDirection(int direction) { swipeDirection_ = direction; }

    // ---- input ----
    void didSwipe(Gesture* gesture);
    void menuCallBack(engine::Ref* sender);
    void checkToDeleteOrReplay(int index, const std::string& name);
    void shareContentToFB();
    // The silent reload after a pull.
    void tempfunction();

    // ---- ServerDelegate ----
    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    // ---- table ----
    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;

    void didFinishTutorial() override;

    HomeMenuLayer() = default;
    ~HomeMenuLayer() override;

private:
    void buildHeader();
    void createTable();
    engine::Node* createHeaderCell(engine::Ref* object);
    engine::Node* createGameCell(engine::Ref* object);
    // The row's red button, in its own menu beyond the row's right edge.
    engine::Node* createLayerColor(const engine::Color4B& colour, const engine::Size& size, const std::string& text,
                                   engine::Node* row, int index);
    void placeRefreshArrow();
    void startRefresh();
    void showHintsOrVotingOffer();
    void sendGameRequest(int kind, const CMRunningGames& game);
    CMTableData* entryAt(int idx) const;
    void slideRow(engine::Node* content, float dx, float seconds, bool elastic);

    engine::RefPtr<UIMenuLayer> tabBar_;
    engine::TableView* tableView_ = nullptr;     // child, once the first games arrived
    engine::Sprite* refreshArrow_ = nullptr;     // in the table's container
    engine::LayerColor* header_ = nullptr;       // child
    std::vector<engine::RefPtr<CMTableData>> entries_;
    std::vector<engine::RefPtr<CMRunningGames>> yourTurn_, theirTurn_, completed_;
    int slideDistance_ = 0;
    int swipeDirection_ = 0;
    bool skipFirstScroll_ = true;
    bool refreshArmed_ = false;
    bool reloadWhenNetworkReturns_ = false;
    engine::EventListenerCustom* networkListener_ = nullptr;  // kept by the dispatcher while entered
};

}  // namespace caucora
