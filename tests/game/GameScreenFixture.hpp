/*
 * Prepares assets, user and question store, then builds the question scene from a parameter map
 * and plays it by tapping. A test takes a map from fullPrimary or superTuesday, changes entries if
 * it needs to, and passes it to start, which fills the scene, layer and hud pointers. The helpers
 * that tap or read the screen work through those pointers, so start has to come first. Reading
 * helpers return a marker text instead of failing where the wanted label, picture or member is not
 * there, so a comparison in the test shows what was missing.
 */
#pragma once
// Fixture of the question-screen tests: the server fixture with the real assets and sheets,
// a logged-in user "42", a question store with three questions per category (answer: choice
// 2), tutorials already seen, and helpers to start the screen and play it.

#include <string>

#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/CMSql.hpp"
#include "data/QuestionStartKeys.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/UserDefault.hpp"
#include "game/CMGameLayer.hpp"
#include "game/CMGameScene.hpp"
#include "game/CMHudGameLayer.hpp"
#include "support/ServerFixture.hpp"

namespace game_test {

using caucora::CMGameLayer;
using caucora::CMGameScene;
using caucora::CMHudGameLayer;
namespace params = caucora::params;

inline constexpr int kAnswer = 2;  // every stored question's right choice

class GameScreenFixture : public testing_support::ServerFixture {
protected:
    // The base fixture goes first. The resource root is set before the sheets are added, because
    // they are given by bare file name.
    void SetUp() override {
        ServerFixture::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        caucora::Utility::setResources();
        for (const char* sheet : {"COMMON_MAP_SCENE.plist", "CommomAll.plist", "COMMON_IN_ALL_SCENE.plist"}) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
        caucora::User::shared()->setUserID("42");
        caucora::Utility::setFirstTimeOnGameSceneForFullPrimary(false);
        caucora::Utility::setFirstTimeOnGameSceneForSuperTuesday(false);
        fillStore();
    }

    // The table has to exist before the inserts. Ids are category * 10 + k, so 11 to 13 for
    // category 1 and 51 to 53 for category 5; k stays below 10, which keeps them unique.
    static void fillStore() {
        caucora::CMSql& store = *caucora::CMSql::shared();
        store.makeConnection();
        store.createDefaultTable();
        for (int category = 1; category <= 5; ++category) {
            for (int k = 1; k <= 3; ++k) {
                const std::string id = std::to_string(category * 10 + k);
                // The "right" text is bound to choice2, in step with kAnswer; moving it means
                // changing both.
                store.executeQuery(
                    "INSERT INTO question (idx,ques,choice1,choice2,choice3,choice4,ans,category,flag) "
                    "VALUES (?,?,?,?,?,?,?,?,0)",
                    {id, "Question " + id, "wrong a " + id, "right " + id, "wrong b " + id, "wrong c " + id,
                     static_cast<long long>(kAnswer), static_cast<long long>(category)});
            }
        }
    }

    static void setPower(const char* key, int count) { caucora::Utility::checkAndSavePowers(key, count); }

    // stillOpen is stored as the delegates required to win and perQuestion as what one question is
    // worth. Some numbers are stored as text and others as integers.
    static engine::ValueMap fullPrimary(int stillOpen = 10, int perQuestion = 5) {
        return {
            {params::kGameId, "77"},
            {params::kGameMode, 1},
            {params::kMaximumTime, 30},
            {params::kMaximumQuestion, 0},
            {params::kQuestionCategory, "3"},
            {params::kCategoryName, "State Trivia"},
            {params::kDelegatePerQuestion, perQuestion},
            {params::kDelegateRequiredToWon, stillOpen},
            {params::kUserCurrentStateScore, 2},
            {params::kOpenentCurrentStateScore, 1},
            {params::kUserTotalScore, "100"},
            {params::kOponentTotalScore, "90"},
            {params::kTotalScoreToWin, "538"},
            {params::kUserTotalTime, 0},
            {params::kOponentTotalTime, 0},
            {params::kGameFinish, "false"},
            {params::kResultBit, 0},
            {params::kCurrentStateId, "12"},
            {params::kStateAbrevation, "CA"},
            {params::kStatgeName, "California"},
            {params::kUserName, "me"},
            {params::kOponentName, "them"},
            {params::kUserCandidate, "3"},
            {params::kOponentCandidate, "4"},
            {params::kStatesWon, "3"},
        };
    }

    // Only four entries differ from the Full Primary map; the delegate counts, names and scores
    // stay as fullPrimary sets them.
    static engine::ValueMap superTuesday(int maximumTime = 720, int maximumQuestion = 25) {
        engine::ValueMap p = fullPrimary();
        p[params::kGameMode] = 2;
        p[params::kMaximumTime] = maximumTime;
        p[params::kMaximumQuestion] = maximumQuestion;
        p[params::kQuestionCategory] = "";
        return p;
    }

    // A failed assertion here ends this function but not the calling test.
    void start(const engine::ValueMap& parameters) {
        scene = CMGameScene::create(parameters);
        runScene(scene);
        layer = scene->getGameLayer();
        hud = scene->getHudLayer();
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(hud, nullptr);
    }

    // Lets the choices finish growing in, then taps one.
    void pick(int choice) {
        // A scale below 1 means the choice is still growing. At full size no time is spent, so
        // later picks leave the clock nearly untouched.
        if (layer->getChoice(choice)->getScale() < 1.0f) advance(2.7f);
        tapNode(layer->getChoice(choice));
        frame();
    }
    void pickRight() { pick(kAnswer); }
    void pickWrong() { pick(1); }

    void tapPower(caucora::PowerUps id) {
        tapNode(hud->getPowerItem(id));
        frame();
    }

    static std::string text(const engine::Node* holder) {
        const auto* label = holder ? dynamic_cast<const engine::Label*>(holder->getChildByTag(500)) : nullptr;
        return label ? label->getString() : "<none>";
    }
    std::string questionText() const { return text(layer->getQuestionSprite()); }
    std::string clock() const { return hud->getClockLabel()->getString(); }
    // The picture a choice shows.
    std::string look(int choice) const {
        auto* sprite = dynamic_cast<engine::Sprite*>(layer->getChoice(choice)->getNormalImage());
        return sprite ? sprite->getResourceName() : "<none>";
    }

    template <typename SceneType>
    SceneType* nextScene() const {
        // Null means either that no scene is waiting or that the waiting one has another type.
        return dynamic_cast<SceneType*>(engine::Director::getInstance()->getNextScene());
    }

    // A member that exists but is not a string, such as a number, also reads as "<absent>".
    static std::string member(const rapidjson::Document& body, const char* name) {
        const auto found = body.FindMember(name);
        if (found == body.MemberEnd() || !found->value.IsString()) return "<absent>";
        return found->value.GetString();
    }

    // Plain pointers without ownership, null until start has run.
    CMGameScene* scene = nullptr;
    CMGameLayer* layer = nullptr;
    CMHudGameLayer* hud = nullptr;
};

}  // namespace game_test
