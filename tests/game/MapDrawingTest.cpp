// The Full Primary map: what is drawn for each status and result, what the drawing reports
// to the question screen, the contested state's big picture and panel, and the top bar.
#include <optional>

#include "game/MapFixture.hpp"
#include "engine/ClippingNode.hpp"
#include "game/MapStatePositions.hpp"

namespace map_test {
namespace {

using engine::Color3B;

// For a decided state, result 1 is drawn blue, 2 red and 3 purple. Blue also marks this player's
// score in the panel and red the opponent's. Black is the state in progress.
constexpr Color3B kBlue{6, 55, 74};
constexpr Color3B kRed{211, 0, 0};
constexpr Color3B kPurple{84, 0, 113};
constexpr Color3B kBlack{0, 0, 0};
// White as a tint leaves the picture as it is; it is expected for a result code the map does not
// know.
constexpr Color3B kOwnColours{255, 255, 255};

struct DrawnRow {
    StateRow row;
    std::optional<Color3B> colour;  // none: not drawn
};

// name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. gameFinish and statesWon are texts because the question parameters are compared as
// strings.
struct DrawingCase {
    const char* name;
    std::vector<DrawnRow> rows;
    const char* gameFinish;
    const char* statesWon;
    const char* currentState;  // "" when none
};

class MapDrawingTest : public MapFixture, public ::testing::WithParamInterface<DrawingCase> {};

// Runs one list of states through the map and checks three things against each other: the pictures
// drawn, the parameters handed to the question screen, and the big picture of the contested state.
TEST_P(MapDrawingTest, DrawsEachStateByStatusAndResult) {
    const DrawingCase& c = GetParam();
    std::vector<StateRow> rows;
    for (const auto& drawn : c.rows) rows.push_back(drawn.row);
    loadGame(1, rows);
    MapLayer* layer = enterMap();
    ASSERT_NE(layer, nullptr);
    engine::Sprite* defaultMap = layer->getDefaultMap();
    ASSERT_NE(defaultMap, nullptr);
    EXPECT_EQ(defaultMap->getParent(), mapFrame(layer));

    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        SCOPED_TRACE(c.rows[i].row.id);
        const std::string id = c.rows[i].row.id;
        engine::Sprite* overlay = spriteNamed(defaultMap, "state" + id + ".png");
        engine::Sprite* text = spriteNamed(defaultMap, id + "txt.png");
        // A row without a colour must have neither its shape nor its name picture.
        if (!c.rows[i].colour) {
            EXPECT_EQ(overlay, nullptr);
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(overlay->getColor(), *c.rows[i].colour);
        // The tag is the row's index in the whole list, counting rows that are not drawn. In the
        // case with unknown codes NH has tag 1 and NV tag 3, though the rows before each of them
        // are missing from the map.
        EXPECT_EQ(overlay->getTag(), static_cast<int>(i));
        EXPECT_EQ(text->getTag(), static_cast<int>(i));
        // Shape and name picture share the centre of the default map; a state's own place on the
        // map is not used here.
        EXPECT_EQ(overlay->getPosition(), text->getPosition());
        EXPECT_EQ(overlay->getPosition(),
                  engine::Vec2(defaultMap->getContentSize().width / 2, defaultMap->getContentSize().height / 2));
    }

    const engine::ValueMap parameters = layer->questionStartParameters();
    // With no state in progress there is nothing to play, so the parameters are empty and the
    // finish flag and the number of states won are read from the layer itself.
    if (*c.currentState == '\0') {
        EXPECT_EQ(layer->getCurrentState(), nullptr);
        EXPECT_TRUE(parameters.empty());
        EXPECT_EQ(defaultMap->getChildByTag(MapLayer::kTagBigImage), nullptr);
        EXPECT_EQ(layer->getGameFinish() ? "true" : "false", std::string(c.gameFinish));
        EXPECT_EQ(std::to_string(layer->getStatesWon()), c.statesWon);
        return;
    }
    ASSERT_NE(layer->getCurrentState(), nullptr);
    EXPECT_EQ(layer->getCurrentState()->getStateID(), c.currentState);
    // The shared game data has to name the same state as the layer.
    EXPECT_EQ(caucora::CMCurrentGameData::shared()->getCurrentState(), c.currentState);
    EXPECT_EQ(parameters.at(params::kGameFinish).asString(), c.gameFinish);
    EXPECT_EQ(parameters.at(params::kStatesWon).asString(), c.statesWon);
    EXPECT_EQ(parameters.at(params::kCurrentStateId).asString(), c.currentState);

    auto* bigImage = dynamic_cast<engine::Sprite*>(defaultMap->getChildByTag(MapLayer::kTagBigImage));
    ASSERT_NE(bigImage, nullptr);
    EXPECT_EQ(bigImage->getResourceName(), std::string("big") + c.currentState + ".png");
    EXPECT_EQ(bigImage->getLocalZOrder(), 100);
}

// Each row is id, status, result. Status 1 is drawn by its result, status 2 black whatever its
// result, as NV with result 3 shows, and other codes not at all. States won counts the decided
// rows with result 1, so IA and SC give "2" in the second case. A status 3 row listed after the
// contested state keeps the finish flag "false", while IA listed before NV in the third case does
// not. With several rows in progress the first is the current one.
INSTANTIATE_TEST_SUITE_P(
    Lists, MapDrawingTest,
    ::testing::Values(
        DrawingCase{"StatesRemainAfterTheContestedOne",
                    {{{"IA", 1, 1}, kBlue},
                     {{"NH", 1, 2}, kRed},
                     {{"SC", 2, 0}, kBlack},
                     {{"NV", 3, 0}, std::nullopt},
                     {{"MI", 3, 0}, std::nullopt}},
                    "false",
                    "1",
                    "SC"},
        DrawingCase{"ContestedLastAllOthersDecided",
                    {{{"IA", 1, 1}, kBlue}, {{"NH", 1, 3}, kPurple}, {{"SC", 1, 1}, kBlue}, {{"NV", 2, 0}, kBlack}},
                    "true",
                    "2",
                    "NV"},
        DrawingCase{"UnknownCodesAreTolerated",
                    {{{"IA", 3, 0}, std::nullopt},
                     {{"NH", 1, 7}, kOwnColours},
                     {{"SC", 9, 1}, std::nullopt},
                     {{"NV", 2, 3}, kBlack},
                     {{"MI", 0, 0}, std::nullopt}},
                    "true",
                    "0",
                    "NV"},
        DrawingCase{"SeveralInProgressTheFirstIsPlayed",
                    {{{"IA", 2, 0}, kBlack}, {{"NH", 2, 0}, kBlack}, {{"SC", 3, 0}, std::nullopt}},
                    "false",
                    "0",
                    "IA"},
        DrawingCase{"NoStateInProgress", {{{"IA", 1, 1}, kBlue}, {{"NH", 3, 0}, std::nullopt}}, "false", "1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class MapScreenTest : public MapFixture {};

// The steps add up to 2.95, 3.5, 3.95 and 4.05 seconds: still waiting, half way, almost there and
// gone. That is a wait of three seconds and a flight of one.
TEST_F(MapScreenTest, BigImageWaitsThreeSecondsThenFliesToTheStateAndGoes) {
    loadGame(1, {{"IA", 1, 1}, {"SC", 2, 0}});
    MapLayer* layer = enterMap();
    engine::Sprite* defaultMap = layer->getDefaultMap();
    engine::Node* bigImage = defaultMap->getChildByTag(MapLayer::kTagBigImage);
    ASSERT_NE(bigImage, nullptr);
    const engine::Vec2 centre{defaultMap->getContentSize().width / 2, defaultMap->getContentSize().height / 2};

    // The fixture's positions file puts SC at (100, 58.1) of 666 x 581.
    const engine::Size frame = mapFrame(layer)->getContentSize();
    const std::optional<engine::Vec2> target = layer->getPositionToMove("SC");
    ASSERT_TRUE(target.has_value());
    // File coordinates are scaled by the frame size over 666 x 581. 58.1 is a tenth of 581, so the
    // target lies at a tenth of the frame's height.
    EXPECT_FLOAT_EQ(target->x, frame.width / 666.0f * 100.0f);
    EXPECT_FLOAT_EQ(target->y, frame.height / 581.0f * 58.1f);

    advance(2.95f);
    EXPECT_EQ(bigImage->getPosition(), centre);
    EXPECT_FLOAT_EQ(bigImage->getScale(), 1.0f);
    advance(0.55f);  // half way
    EXPECT_NEAR(bigImage->getPositionX(), (centre.x + target->x) / 2, 8.0f);
    // The picture shrinks as it flies: 0.55 is the middle between full size and a tenth.
    EXPECT_NEAR(bigImage->getScale(), 0.55f, 0.05f);
    advance(0.45f);
    // Nearly there, on the straight line to the state's place.
    const float progress = (bigImage->getPositionX() - centre.x) / (target->x - centre.x);
    EXPECT_GT(progress, 0.9f);
    EXPECT_LE(progress, 1.0f);
    EXPECT_NEAR(bigImage->getPositionY(), centre.y + progress * (target->y - centre.y), 0.5f);
    advance(0.1f);
    EXPECT_EQ(defaultMap->getChildByTag(MapLayer::kTagBigImage), nullptr);
}

// Without a target the picture neither moves nor shrinks, but it goes after the same four seconds:
// present at 3.9, gone at 4.1. The rest of the screen can therefore count on the same timing for
// any state.
TEST_F(MapScreenTest, StateWithoutPositionKeepsItsBigImageInPlaceForTheFlightTime) {
    // WY is not in the fixture's positions file; NV's entry is malformed.
    for (const char* state : {"WY", "NV"}) {
        SCOPED_TRACE(state);
        loadGame(1, {{state, 2, 0}});
        MapLayer* layer = enterMap();
        // An entry that is missing and one that cannot be read both give no position.
        EXPECT_FALSE(layer->getPositionToMove(state).has_value());
        engine::Sprite* defaultMap = layer->getDefaultMap();
        engine::Node* bigImage = defaultMap->getChildByTag(MapLayer::kTagBigImage);
        ASSERT_NE(bigImage, nullptr);
        const engine::Vec2 centre = bigImage->getPosition();
        advance(3.9f);
        EXPECT_EQ(defaultMap->getChildByTag(MapLayer::kTagBigImage), bigImage);
        EXPECT_EQ(bigImage->getPosition(), centre);
        EXPECT_FLOAT_EQ(bigImage->getScale(), 1.0f);
        advance(0.2f);
        EXPECT_EQ(defaultMap->getChildByTag(MapLayer::kTagBigImage), nullptr);
    }
}

// The open delegates are the state's total less both scores: 12 - 5 - 4 = 3. The panel and the
// question parameters must show the same number.
TEST_F(MapScreenTest, CurrentStatePanelShowsOpenDelegatesAbbreviationAndBothScores) {
    StateRow contested{"SC", 2, 0};
    contested.total = 12;
    contested.user = 5;
    contested.opponent = 4;
    loadGame(1, {{"IA", 1, 2}, contested});
    MapLayer* layer = enterMap();
    engine::Node* frame = mapFrame(layer);

    std::vector<engine::Node*> panel;
    // The panel's parts are recognised by their z-order of 10 and collected in child order:
    // remaining, abbreviation, opponent, this player. Giving another child of the frame that
    // z-order would break the count and the indexes below.
    for (engine::Node* child : frame->getChildren()) {
        if (child->getLocalZOrder() == 10) panel.push_back(child);
    }
    ASSERT_EQ(panel.size(), 4u);
    auto* remaining = dynamic_cast<engine::Sprite*>(panel[0]);
    ASSERT_NE(remaining, nullptr);
    EXPECT_EQ(remaining->getResourceName(), "RemainingDelegate.png");
    EXPECT_NE(spriteNamed(remaining, "RemainigDelegateFront.png"), nullptr);
    EXPECT_EQ(firstLabel(remaining), "3");
    EXPECT_EQ(firstLabel(panel[1]), "SC");
    EXPECT_EQ(firstLabel(panel[2]), "4");
    EXPECT_EQ(panel[2]->getColor(), kRed);
    EXPECT_EQ(firstLabel(panel[3]), "5");
    EXPECT_EQ(panel[3]->getColor(), kBlue);

    // One row along the bottom of the frame: remaining, abbreviation ... this player, opponent.
    const engine::Size frameSize = frame->getContentSize();
    // Positions are centres, so half the height is added to the gap of 2 percent of the frame's
    // height.
    EXPECT_FLOAT_EQ(remaining->getPositionY(), 0.02f * frameSize.height + remaining->getContentSize().height / 2);
    for (engine::Node* badge : panel) EXPECT_FLOAT_EQ(badge->getPositionY(), remaining->getPositionY());
    // The opponent's badge has its centre 0.75 of its width from the right edge, which leaves a
    // gap of a quarter of its width.
    EXPECT_FLOAT_EQ(panel[2]->getPositionX(), frameSize.width - 0.75f * panel[2]->getContentSize().width);
    // Bounding boxes are compared, not positions, so the neighbouring badges may not even touch.
    EXPECT_LT(panel[3]->getBoundingBox().getMaxX(), panel[2]->getBoundingBox().getMinX());
    EXPECT_LT(panel[0]->getBoundingBox().getMaxX(), panel[1]->getBoundingBox().getMinX());

    EXPECT_EQ(layer->questionStartParameters().at(params::kDelegateRequiredToWon).asInt(), 3);
}

// Totals are texts as the game data holds them, and may be empty or not numeric.
struct TopBarCase {
    const char* userTotal;
    const char* opponentTotal;
    const char* totalToWin;
    const char* remaining;
};

class MapTopBarTest : public MapFixture, public ::testing::WithParamInterface<TopBarCase> {};

// Each card shows its total exactly as given, even "abc", while the badge shows the number worked
// out from all three texts.
TEST_P(MapTopBarTest, ShowsBothPlayersAndTheDelegatesLeftInTheGame) {
    const TopBarCase& c = GetParam();
    loadGame(1, {{"SC", 2, 0}}, c.userTotal, c.opponentTotal, c.totalToWin);
    MapLayer* layer = enterMap();
    auto* bar = dynamic_cast<engine::LayerColor*>(layer->getBackground()->getChildByTag(MapLayer::kTagTopBar));
    ASSERT_NE(bar, nullptr);
    const engine::Size visible = caucora::Utility::getVisibleSize();
    EXPECT_FLOAT_EQ(bar->getContentSize().height, 0.085f * visible.height);
    EXPECT_FLOAT_EQ(bar->getPositionY() + bar->getContentSize().height, visible.height);

    const auto cards = spritesNamed(bar, "TopFront.png");
    // The cards are indexed below, so the test must stop here unless there are two. The first is
    // this player's and stands on the left.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->getColor(), (Color3B{0, 33, 48}));
    EXPECT_EQ(labelTexts(cards[0]), (std::vector<std::string>{"me", c.userTotal}));
    EXPECT_EQ(cards[1]->getColor(), (Color3B{212, 0, 0}));
    EXPECT_EQ(labelTexts(cards[1]), (std::vector<std::string>{"them", c.opponentTotal}));
    EXPECT_LT(cards[0]->getPositionX(), cards[1]->getPositionX());

    engine::Sprite* badge = spriteNamed(bar, "RemaningDelegateForGame.png");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(firstLabel(badge), c.remaining);
    // The texts inside the cards and the badge are not part of this list; the bar's own label is
    // the only one expected.
    EXPECT_EQ(labelTexts(bar), std::vector<std::string>{"Remaining"});
}

// Remaining is the total to win less both players' totals: 538 - 20 - 15 = 503. Text that is not a
// number counts as 0, so "abc" gives 538 - 15 = 523 and an empty opponent's total 518. With "x" to
// win the result is 0 - 35 = -35, shown as it is and not raised to zero.
INSTANTIATE_TEST_SUITE_P(Totals, MapTopBarTest,
                         ::testing::Values(TopBarCase{"20", "15", "538", "503"}, TopBarCase{"abc", "15", "538", "523"},
                                           TopBarCase{"20", "", "538", "518"}, TopBarCase{"20", "15", "x", "-35"}));

TEST_F(MapScreenTest, PlayerCardsShowTheCandidatePictureInItsRoundMask) {
    loadGame(1, {{"SC", 2, 0}});
    MapLayer* layer = enterMap();
    engine::Node* bar = layer->getBackground()->getChildByTag(MapLayer::kTagTopBar);
    // The first card is this player's.
    engine::Sprite* card = spritesNamed(bar, "TopFront.png").at(0);
    engine::ClippingNode* clipper = nullptr;
    for (engine::Node* child : card->getChildren()) {
        if (auto* found = dynamic_cast<engine::ClippingNode*>(child)) clipper = found;
    }
    ASSERT_NE(clipper, nullptr);
    auto* stencil = dynamic_cast<engine::Sprite*>(clipper->getStencil());
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->getResourceName(), "clip.png");
    // Only those parts of the mask with an alpha above 0.1 let the picture through.
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 0.1f);
    // No picture was downloaded: the placeholder, 250 high, fills 0.9 of the card's height.
    ASSERT_EQ(clipper->getChildrenCount(), 1u);
    // The scale sits on the clipping node, so it applies to picture and mask together. For a
    // height of 250 it has to be 0.9 * card height / 250.
    const float pictureHeight = clipper->getChildren()[0]->getContentSize().height;
    EXPECT_FLOAT_EQ(pictureHeight * clipper->getScale(), 0.9f * card->getContentSize().height);
}

// Report is tapped first because it stays on the map; Back then sets the next scene.
TEST_F(MapScreenTest, BackOpensTheGamesListAndReportMailsTheLastQuestion) {
    loadGame(1, {{"SC", 2, 0}});
    MapLayer* layer = enterMap();
    tapNode(button(layer, MapLayer::kTagReportButton));
    EXPECT_TRUE(logContains("REPORT_QUESTION"));
    ASSERT_EQ(host().count("launchMailAppOnDevice"), 1u);
    EXPECT_EQ(host().last("launchMailAppOnDevice")->params->at("subject"), "Report Question");
    EXPECT_EQ(nextScene<caucora::MenuScene>(), nullptr);

    tapNode(button(layer, MapLayer::kTagBackButton));
    auto* menu = nextScene<caucora::MenuScene>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getInitialScreen(), caucora::kMenuScreenGamesList);
    // One click sound for each of the two buttons.
    EXPECT_EQ(effectCount("Buttons_Music.mp3"), 2u);
}

// The flag is cleared on entering, before the tutorial is visible, so leaving early would still
// count as the first visit.
TEST_F(MapScreenTest, FirstVisitShowsTheTutorialOnceAndItsOwnerRemovesIt) {
    caucora::Utility::setFirstTimeOnMapScreenForFullPrimary(true);
    loadGame(1, {{"SC", 2, 0}});
    enterMap();
    EXPECT_FALSE(caucora::Utility::getFirstTimeOnMapScreenForFullPrimary());
    // The tutorial is absent at 0.25 seconds and present at 0.35, so it comes with a short delay.
    // It is looked up in the running scene, not in the map layer.
    advance(0.25f);
    EXPECT_EQ(runningSceneChild(MapLayer::kTutorialTag), nullptr);
    advance(0.1f);
    engine::Node* tutorial = runningSceneChild(MapLayer::kTutorialTag);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getLocalZOrder(), 1000);
    // Each tap at the middle of the screen turns one of three pages; the frame after them lets the
    // removal take effect.
    for (int page = 0; page < 3; ++page) tapAt({320, 568});
    frame();
    EXPECT_EQ(runningSceneChild(MapLayer::kTutorialTag), nullptr);

    // The next visit has no tutorial.
    enterMap();
    // Half a second is past the delay seen above, so a tutorial that was merely late would be
    // found.
    advance(0.5f);
    EXPECT_EQ(runningSceneChild(MapLayer::kTutorialTag), nullptr);
}

// Half the width and twice the height show that each axis is scaled on its own. IA's entry of 333
// and 290.5 becomes 166.5 across and 581 up.
TEST_F(MapScreenTest, StatePositionsComeFromThePositionsFileScaledToTheFrame) {
    const auto position = caucora::statePositionOnMap("IA", engine::Size{333, 581 * 2});
    ASSERT_TRUE(position.has_value());
    EXPECT_FLOAT_EQ(position->x, 333.0f / 666.0f * 333.0f);
    EXPECT_FLOAT_EQ(position->y, 2.0f * 290.5f);
    // Whole numbers are numbers too.
    EXPECT_TRUE(caucora::statePositionOnMap("NH", engine::Size{666, 581}).has_value());
    // An empty state id has no position, and asking for it is allowed.
    EXPECT_FALSE(caucora::statePositionOnMap("", engine::Size{666, 581}).has_value());
}

}  // namespace
}  // namespace map_test
