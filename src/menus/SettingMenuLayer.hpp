#pragma once
// The "Settings" tab of the lobby: one scrolling table in four titled sections — Account,
// Default Candidate, Preferences, Help — above a "Sign Out" bar.
//
// Rows: the account (picture, name, e-mail, "Edit" 4005 → the profile form); the default
// candidate ("Edit" 4006 → candidate selection for a change of candidate); "Sound" (a toggle
// tagged 11 that stores "KEY_SOUND"); the help rows — "Facebook" (only for a player not
// logged in with Facebook: links the account), "Twitter" (shares the game through the host),
// "Report Question", "How To Play", "About", "Privacy Policy". Touching a section title does
// nothing, not even a sound.
//
// "Sign Out" (4001, on the bar 4002): a player without a saved password is offered the
// set-password pop-up instead and nothing is sent; otherwise the logout request goes out (and
// a Facebook player is logged out of Facebook at once); the server's answer logs the player
// out on the device and shows sign-up through a rotate-and-zoom transition.
//
// The entries are built once per visit; a reload only redraws them.

#include <string>
#include <vector>

#include "app/CMSceneParent.hpp"
#include "app/HostMessage.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TableView.hpp"
#include "menus/SettingMenuLayerRecords.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class Label;
class LayerColor;
class MenuItem;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class UIMenuLayer;

class SettingMenuLayer : public CMLayerParent,
                         public engine::TableViewDataSource,
                         public engine::TableViewDelegate,
                         public ServerDelegate {
public:
    static constexpr int kSignOutButtonTag = 4001;
    static constexpr int kSignOutBarTag = 4002;
    static constexpr int kAccountEditTag = 4005;
    static constexpr int kCandidateEditTag = 4006;
    static constexpr int kButtonLabelTag = 3000;
    static constexpr const char* kHostGroup = "SettingMenuLayer";

    static SettingMenuLayer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // The lobby's frame, handed over by the menu scene before the layer is added; pop-ups go
    // onto it.
    void setTabBar(UIMenuLayer* tabBar);
    UIMenuLayer* getTabBar() const { return tabBar_.get(); }

    void createAccount();
    void createDefaultCandidate();
    void createPrefrences();
    void createHelp();
    void createHeader(const std::string& title);
    void createAccountObject(const std::string& name, const std::string& email, bool loginWithFacebook,
                             const std::string& facebookId, Section type);
    void createDefaultCandidateObject(const std::string& candidateName, const std::string& candidateId, Section type);
    void createPrefrencesObject(const std::string& name, PrefrenceSection identity, bool state, Section type);
    void createHelpObject(const std::string& name, HelpSection identity, const std::string& imageUrl, Section type);
    void addSection(engine::Ref* record, Section type);
    void createTable();

    engine::Node* createHeaderSprite(SectionData* record);
    engine::Node* createAccountSprite(AccountsData* record);
    engine::Node* createDefaultCandidateSprite(DefaultCandidate* record);
    engine::Node* createPrefrenceSprite(PrefrencesData* record);
    engine::Node* createHelpSprite(HelpData* record);
    engine::LayerColor* createSignOutButtonLayer();
    engine::MenuItem* createMenuSpite(engine::Node* normal, engine::Node* pressed, int tag, const engine::Vec2& position,
                                      bool hasPosition, const std::string& labelText, bool hasLabel);
    // The Facebook picture on the device, or nullptr after starting its download.
    engine::Sprite* getProfilePic(const std::string& facebookId);

    void menuCallBack(engine::Ref* sender);
    void loginDetailViaFacebook(const HostParams& profile);

    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    const std::vector<engine::RefPtr<SettingTableData>>& getEntries() const { return entries_; }
    engine::TableView* getTable() const { return table_; }
    engine::LayerColor* getSignOutBar() const { return signOutBar_; }

    SettingMenuLayer() = default;
    ~SettingMenuLayer() override;

private:
    void signOut();
    void signedOut();
    void facebookLinked();
    void helpRowTouched(HelpData* help);
    engine::Node* addRowPicture(engine::Node* row, engine::Sprite* picture, const std::string& stencil, float centreX,
                                float scale);
    void addEditButton(engine::Node* row, int tag);
    void addLine(engine::Node* row);

    engine::RefPtr<UIMenuLayer> tabBar_;
    std::vector<engine::RefPtr<SettingTableData>> entries_;
    engine::TableView* table_ = nullptr;       // a child, once entered
    engine::LayerColor* signOutBar_ = nullptr;  // a child, once entered
};

}  // namespace caucora
