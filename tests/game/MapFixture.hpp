#pragma once
// Fixture of the map, wheel, Super Tuesday board, state-completion and game-won tests: the
// server fixture with the real assets and the sheets the splash loads, the small positions
// file of tests/fixtures/map in front of the search paths, a logged-in user "42", tutorials
// already seen, and helpers to load a game, enter the map and find nodes.

#include <optional>
#include <string>
#include <vector>

#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/AllStatesRecord.hpp"
#include "data/CMCurrentGameData.hpp"
#include "data/QuestionStartKeys.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/UserDefault.hpp"
#include "game/CMGameScene.hpp"
#include "game/MapLayer.hpp"
#include "game/MapScene.hpp"
#include "lobby/MenuScene.hpp"
#include "support/ServerFixture.hpp"

namespace map_test {

using caucora::MapLayer;
namespace params = caucora::params;

// One state record as the server would send it.
struct StateRow {
    std::string id;
    int status = 3;
    int result = 0;
    int total = 12;
    int user = 0;
    int opponent = 0;
    int userTime = 0;
    int opponentTime = 0;
    int perQuestion = 3;
};

class MapFixture : public testing_support::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        caucora::Utility::setResources();
        engine::FileUtils::getInstance()->addSearchPath(fixturesDir() + "map", true);
        for (const char* sheet : {"COMMON_MAP_SCENE", "CommomAll", "STATESIMAGES", "ABREVATIONIMAGES"}) {
            caucora::Utility::loadSpriteCache(sheet);
        }
        caucora::User::shared()->setUserID("42");
        caucora::Utility::setFirstTimeOnMapScreenForFullPrimary(false);
        caucora::Utility::setFirstTimeOnMapScreenForSuperTuesday(false);
    }

    // Loads a game into the current-game model, as the games list does before the map opens.
    static void loadGame(int mode, const std::vector<StateRow>& rows, const std::string& userTotal = "20",
                         const std::string& opponentTotal = "15", const std::string& totalToWin = "538") {
        caucora::CMCurrentGameData* game = caucora::CMCurrentGameData::shared();
        game->setGameId("77");
        game->setUserName("me");
        game->setUserCandidateID("3");
        game->setUserTotalScore(userTotal);
        game->setOponentName("them");
        game->setOponentCandidateID("4");
        game->setOponentTotalScore(opponentTotal);
        game->setTotalScoreToWin(totalToWin);
        game->setGameMode(mode);
        game->setResultBit(1);
        game->setMamimumTimeForGame(mode == 1 ? 30 : 720);
        game->setMaximumQuestionForGame(mode == 1 ? 0 : 25);
        caucora::StatesRecordList records;
        for (const StateRow& row : rows) {
            engine::RefPtr<caucora::AllStatesRecord> record = caucora::AllStatesRecord::create();
            record->setStateID(row.id);
            record->setStateName("State " + row.id);
            record->setStateAbbrevation(row.id);
            record->setStateStatus(row.status);
            record->setStateResult(row.result);
            record->setStateTotalDelegate(row.total);
            record->setUserScore(row.user);
            record->setOponentScore(row.opponent);
            record->setUserTime(row.userTime);
            record->setOponentTime(row.opponentTime);
            record->setDelegatePerQuestion(row.perQuestion);
            records.push_back(record);
        }
        game->setStatesRecord(records);
    }

    // Opens the map on the game loaded and returns its layer.
    MapLayer* enterMap() {
        auto* scene = caucora::MapScene::create();
        runScene(scene);
        return scene->getMapLayer();
    }

    template <typename SceneType>
    static SceneType* nextScene() {
        return dynamic_cast<SceneType*>(engine::Director::getInstance()->getNextScene());
    }

    // Runs frames until a screen asks for the next scene, at most `limit` seconds; returns the
    // seconds that took (more than `limit` when nothing asked). The next scene is not entered.
    float advanceUntilNextScene(float limit) {
        float elapsed = 0;
        while (!engine::Director::getInstance()->getNextScene() && elapsed <= limit) {
            frame();
            elapsed += kFrame;
        }
        return elapsed;
    }

    static engine::Node* runningSceneChild(int tag) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? scene->getChildByTag(tag) : nullptr;
    }

    // The direct children of `parent` that are sprites showing `resource`.
    static std::vector<engine::Sprite*> spritesNamed(const engine::Node* parent, const std::string& resource) {
        std::vector<engine::Sprite*> found;
        if (!parent) return found;
        for (engine::Node* child : parent->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getResourceName() == resource) found.push_back(sprite);
        }
        return found;
    }
    static engine::Sprite* spriteNamed(const engine::Node* parent, const std::string& resource) {
        const auto found = spritesNamed(parent, resource);
        return found.empty() ? nullptr : found.front();
    }
    // Anywhere below `root`.
    static bool treeHasSprite(const engine::Node* root, const std::string& resource) {
        if (!root) return false;
        auto* sprite = dynamic_cast<const engine::Sprite*>(root);
        if (sprite && sprite->getResourceName() == resource) return true;
        for (engine::Node* child : root->getChildren()) {
            if (treeHasSprite(child, resource)) return true;
        }
        return false;
    }

    // The texts of the labels directly under `parent`, in child order.
    static std::vector<std::string> labelTexts(const engine::Node* parent) {
        std::vector<std::string> texts;
        if (!parent) return texts;
        for (engine::Node* child : parent->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
        }
        return texts;
    }
    static std::string firstLabel(const engine::Node* parent) {
        const auto texts = labelTexts(parent);
        return texts.empty() ? "<none>" : texts.front();
    }

    static engine::Node* mapFrame(const MapLayer* layer) {
        return layer->getBackground()->getChildByTag(MapLayer::kTagMapFrame);
    }
    static engine::Node* spinnerPart(const MapLayer* layer, int tag) {
        engine::Node* back = layer->getBackground()->getChildByTag(MapLayer::kTagSpinnerBack);
        return back ? back->getChildByTag(tag) : nullptr;
    }
    static engine::Node* spinButton(const MapLayer* layer) {
        engine::Node* holder = spinnerPart(layer, MapLayer::kTagPointerHolder);
        engine::Node* menu = holder ? holder->getChildByTag(MapLayer::kTagSpinButton) : nullptr;
        return menu ? menu->getChildByTag(MapLayer::kTagSpinButton) : nullptr;
    }
    static engine::Node* button(const MapLayer* layer, int tag) { return layer->getButtonMenu()->getChildByTag(tag); }
    static engine::Node* superTuesdayPanel(const MapLayer* layer) {
        return layer->getBackground()->getChildByTag(MapLayer::kTagSuperTuesdayPanel);
    }
    static engine::Node* startNowButton(const MapLayer* layer) {
        engine::Node* panel = superTuesdayPanel(layer);
        if (!panel) return nullptr;
        for (engine::Node* child : panel->getChildren()) {
            if (dynamic_cast<engine::Menu*>(child)) return child->getChildByTag(MapLayer::kTagStartNow);
        }
        return nullptr;
    }
    static std::string countdownText(const MapLayer* layer) {
        engine::Node* panel = superTuesdayPanel(layer);
        engine::Node* box = panel ? panel->getChildByTag(MapLayer::kTagCountdownBox) : nullptr;
        auto* text = box ? dynamic_cast<engine::Label*>(box->getChildByTag(MapLayer::kTagCountdownText)) : nullptr;
        return text ? text->getString() : "<none>";
    }

    // How often a sound was played as an effect.
    std::size_t effectCount(const std::string& file) {
        std::size_t count = 0;
        for (const auto& effect : audio().effects) count += effect.file == file ? 1 : 0;
        return count;
    }

    static int storedCategory() {
        return engine::UserDefault::getInstance()->getIntegerForKey("KEY_CategorySelected", -99);
    }
};

}  // namespace map_test
