// The Super Tuesday board: every state black, the countdown and its start, "Start Now".
#include "game/MapFixture.hpp"

namespace map_test {
namespace {

// The cases share a board of three states loaded with 2 as the game mode. Time is then advanced by
// hand and the countdown label read, so the checks in one case add up along a single clock.
class SuperTuesdayBoardTest : public MapFixture {
protected:
    MapLayer* enterBoard() {
        loadGame(2, {{"IA", 1, 2}, {"NH", 3, 0}, {"SC", 7, 9}});
        return enterMap();
    }
};

TEST_F(SuperTuesdayBoardTest, DrawsEveryListedStateBlackAndPlaysTheLast) {
    MapLayer* layer = enterBoard();
    engine::Sprite* defaultMap = layer->getDefaultMap();
    ASSERT_NE(defaultMap, nullptr);
    EXPECT_EQ(defaultMap->getPosition(),
              engine::Vec2(0.5f * mapFrame(layer)->getContentSize().width, 0.5f * mapFrame(layer)->getContentSize().height));
    // An overlay's tag is its state's place in the list: IA is 0, NH is 1 and SC is 2. Reordering
    // the loaded list changes the expected tags.
    int index = 0;
    for (const char* id : {"IA", "NH", "SC"}) {
        SCOPED_TRACE(id);
        engine::Sprite* overlay = spriteNamed(defaultMap, std::string("state") + id + ".png");
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getColor(), (engine::Color3B{0, 0, 0}));
        EXPECT_EQ(overlay->getTag(), index++);
        EXPECT_NE(spriteNamed(defaultMap, std::string(id) + "txt.png"), nullptr);
    }
    // The parts of the other board must be missing here: the enlarged state, the wheel and the
    // remaining-delegates picture.
    EXPECT_EQ(defaultMap->getChildByTag(MapLayer::kTagBigImage), nullptr);
    EXPECT_EQ(layer->getBackground()->getChildByTag(MapLayer::kTagSpinnerBack), nullptr);
    EXPECT_EQ(spriteNamed(layer->getBackground()->getChildByTag(MapLayer::kTagTopBar), "RemaningDelegateForGame.png"),
              nullptr);
    // The last listed state is the one played, both in the layer and in the shared game data.
    EXPECT_EQ(layer->getCurrentState()->getStateID(), "SC");
    EXPECT_EQ(caucora::CMCurrentGameData::shared()->getCurrentState(), "SC");
    EXPECT_TRUE(layer->getGameFinish());
    EXPECT_EQ(layer->getStatesWon(), 0);
}

TEST_F(SuperTuesdayBoardTest, PanelSitsBetweenTheReportButtonAndTheMap) {
    MapLayer* layer = enterBoard();
    engine::Node* panel = superTuesdayPanel(layer);
    ASSERT_NE(panel, nullptr);
    const engine::Rect report = button(layer, MapLayer::kTagReportButton)->getBoundingBox();
    const engine::Rect map = mapFrame(layer)->getBoundingBox();
    EXPECT_FLOAT_EQ(button(layer, MapLayer::kTagReportButton)->getPositionY(),
                    button(layer, MapLayer::kTagBackButton)->getPositionY());
    // The panel's centre lies halfway between the top of the report button and the bottom of the
    // map, within one unit.
    EXPECT_NEAR(panel->getPositionY(), (report.getMaxY() + map.getMinY()) / 2, 1.0f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), layer->getBackground()->getContentSize().width / 2);
    EXPECT_EQ(labelTexts(panel), std::vector<std::string>{"Super Tuesday Start In:"});
    EXPECT_EQ(firstLabel(startNowButton(layer)), "Start Now");
}

TEST_F(SuperTuesdayBoardTest, SecondVisitCountsDownAndOpensTheQuestionAfterZero) {
    MapLayer* layer = enterBoard();
    EXPECT_EQ(countdownText(layer), "10 Seconds");
    advance(0.99f);
    EXPECT_EQ(countdownText(layer), "9 Seconds");
    advance(8.0f);
    EXPECT_EQ(countdownText(layer), "1 Seconds");
    advance(1.0f);
    // Reaching zero does not open the question at once. The label shows 0 first, and the scene
    // follows about 0.1 seconds later.
    EXPECT_EQ(countdownText(layer), "0 Seconds");
    EXPECT_NEAR(advanceUntilNextScene(1.0f), 0.1f, 0.02f);
    auto* question = nextScene<caucora::CMGameScene>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getParameters().at(params::kCurrentStateId).asString(), "SC");
    EXPECT_FALSE(layer->isScheduled(MapLayer::kTickKey));
}

TEST_F(SuperTuesdayBoardTest, FirstVisitWaitsForTheTutorial) {
    // The flag must be set before the map is entered, because entering reads it and clears it.
    caucora::Utility::setFirstTimeOnMapScreenForSuperTuesday(true);
    MapLayer* layer = enterBoard();
    EXPECT_FALSE(caucora::Utility::getFirstTimeOnMapScreenForSuperTuesday());
    // Five seconds pass with the tutorial open and the count still stands at 10.
    advance(5.0f);
    ASSERT_NE(runningSceneChild(MapLayer::kTutorialTag), nullptr);
    EXPECT_EQ(countdownText(layer), "10 Seconds");
    // Closing the tutorial takes two taps. The count then starts from the full 10 seconds.
    tapAt({320, 568});
    frame();
    EXPECT_NE(runningSceneChild(MapLayer::kTutorialTag), nullptr);
    tapAt({320, 568});
    frame();
    EXPECT_EQ(runningSceneChild(MapLayer::kTutorialTag), nullptr);
    EXPECT_EQ(countdownText(layer), "10 Seconds");
    advance(1.0f);
    EXPECT_EQ(countdownText(layer), "9 Seconds");
}

TEST_F(SuperTuesdayBoardTest, StartNowStopsTheCountAndOpensTheQuestion) {
    MapLayer* layer = enterBoard();
    advance(3.0f);
    ASSERT_EQ(countdownText(layer), "7 Seconds");
    tapNode(startNowButton(layer));
    EXPECT_EQ(effectCount("Buttons_Music.mp3"), 1u);
    // The button leads to the same 0.1 second delay as a count that ran out, and the label stays
    // at 7.
    EXPECT_NEAR(advanceUntilNextScene(1.0f), 0.1f, 0.02f);
    EXPECT_NE(nextScene<caucora::CMGameScene>(), nullptr);
    EXPECT_EQ(countdownText(layer), "7 Seconds");
}

TEST_F(SuperTuesdayBoardTest, EmptyListNeverOpensTheQuestionButBackWorks) {
    loadGame(2, {});
    MapLayer* layer = enterMap();
    EXPECT_EQ(layer->getCurrentState(), nullptr);
    // Eleven seconds would be enough for the whole count and the delay after it.
    advance(11.0f);
    EXPECT_EQ(countdownText(layer), "10 Seconds");
    tapNode(startNowButton(layer));
    // A result above the limit means that the time ran out without a new scene.
    EXPECT_GT(advanceUntilNextScene(0.5f), 0.5f);
    tapNode(button(layer, MapLayer::kTagBackButton));
    EXPECT_NE(nextScene<caucora::MenuScene>(), nullptr);
}

TEST_F(SuperTuesdayBoardTest, LeavingStopsTheCount) {
    // The reference keeps the layer alive after its scene is replaced, so it can still be asked
    // about its timer.
    engine::RefPtr<MapLayer> layer = enterBoard();
    advance(2.0f);
    tapNode(button(layer.get(), MapLayer::kTagBackButton));
    // The scene change is carried out during this frame.
    frame();
    EXPECT_FALSE(layer->isScheduled(MapLayer::kTickKey));
}

}  // namespace
}  // namespace map_test
