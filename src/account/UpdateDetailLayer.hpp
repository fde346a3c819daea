#pragma once
// The profile form: the stored profile in text boxes and two drop-down lists, sent to the
// server whole in one update; on success the server's record becomes the stored profile and
// the games list is shown.
//
// Boxes (tags): 1002 e-mail (shown, not editable), 1003 password (masked, always empty at
// first, so every update needs it typed again), 1015 user name, 1004 first name, 1005 last
// name, 1012 age (numeric), 1006 city, 1007 state, 1008 country. Buttons: 1014 affiliation
// and 1013 gender (each opens its list; the choice shows on the button's label, child tag
// 3000), 1001 "Update Now", 1016 close (back to the games list). The lists (table views 1010
// and 1011) start closed, grow by 10 points a frame up to their full height when opened, and
// close when a choice is touched. The user name, e-mail and password are required.
//
// The password goes only into the update request; it is not stored or logged.

#include <string>
#include <vector>

#include "account/DropDownChoices.hpp"
#include "app/CMSceneParent.hpp"
#include "engine/EditBox.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TableView.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class Label;
class LayerColor;
class Menu;
class MenuItemSprite;
class Ref;
}  // namespace engine

namespace caucora {

class UpdateDetailLayer : public CMLayerParent,
                          public engine::EditBoxDelegate,
                          public engine::TableViewDataSource,
                          public engine::TableViewDelegate,
                          public ServerDelegate {
public:
    static constexpr int kUpdateButtonTag = 1001;
    static constexpr int kEmailBoxTag = 1002;
    static constexpr int kPasswordBoxTag = 1003;
    static constexpr int kFirstNameBoxTag = 1004;
    static constexpr int kLastNameBoxTag = 1005;
    static constexpr int kCityBoxTag = 1006;
    static constexpr int kStateBoxTag = 1007;
    static constexpr int kCountryBoxTag = 1008;
    static constexpr int kAffilationListTag = 1010;
    static constexpr int kGenderListTag = 1011;
    static constexpr int kAgeBoxTag = 1012;
    static constexpr int kGenderButtonTag = 1013;
    static constexpr int kAffilationButtonTag = 1014;
    static constexpr int kUserNameBoxTag = 1015;
    static constexpr int kCloseButtonTag = 1016;
    static constexpr int kButtonLabelTag = 3000;
    // Points a list grows by each frame while it opens.
    static constexpr float kListGrowthStep = 10;

    static UpdateDetailLayer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    void menuCallBack(engine::Ref* sender);

    // Table views: the two drop-down lists.
    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    engine::LayerColor* getBackground() const { return background_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::EditBox* getBox(int tag) const;
    engine::MenuItemSprite* getAffilationButton() const { return affilationButton_; }
    engine::MenuItemSprite* getGenderButton() const { return genderButton_; }
    engine::TableView* getAffilationList() const { return affilationList_; }
    engine::TableView* getGenderList() const { return genderList_; }
    float getAffilationListFullHeight() const { return affilationFullHeight_; }
    float getGenderListFullHeight() const { return genderFullHeight_; }
    // The text on a drop-down button.
    std::string getButtonText(engine::MenuItemSprite* button) const;

    UpdateDetailLayer() = default;

private:
    void buildChoices();
    void buildControls();
    engine::EditBox* addBox(int tag, const std::string& picture, const std::string& placeholder,
                            const std::string& caption, bool required, float rowTop, float x);
    engine::MenuItemSprite* addDropButton(int tag, const std::string& picture, const std::string& caption,
                                          float rowTop, float x);
    engine::TableView* addList(int tag, engine::MenuItemSprite* button, int rows);
    void fillForm();
    void openList(engine::TableView* list);
    void growList(engine::TableView* list);
    void closeList(engine::TableView* list);
    void placeClosedList(engine::TableView* list);
    void submit();
    std::string boxText(int tag) const;
    engine::MenuItemSprite* buttonOfList(engine::TableView* list) const;

    engine::LayerColor* background_ = nullptr;  // a child; every control is its child
    engine::Menu* menu_ = nullptr;
    engine::MenuItemSprite* genderButton_ = nullptr;
    engine::MenuItemSprite* affilationButton_ = nullptr;
    std::vector<engine::RefPtr<AffilationData>> affilationChoices_;
    std::vector<engine::RefPtr<GenderData>> genderChoices_;
    float affilationFullHeight_ = 0;
    float genderFullHeight_ = 0;
    engine::TableView* affilationList_ = nullptr;  // children of the background
    engine::TableView* genderList_ = nullptr;
    float rowPitch_ = 0;
};

}  // namespace caucora
