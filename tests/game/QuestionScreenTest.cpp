// The question screen: entry and layout, the clock, the time-up pop-up, picks and the
// SuperPacks, the Super Tuesday run, the tutorial and leaving.

#include <gtest/gtest.h>

#include "app/StoredKeys.hpp"
#include "data/SavedLastStateGame.hpp"
#include "data/SuperTuesdayTable.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "game/GameScreenFixture.hpp"
#include "lobby/MenuScene.hpp"
#include "menus/TutorialLayer.hpp"
#include "net/ServerRequest.hpp"

namespace game_test {
namespace {

namespace keys = caucora::keys;
using caucora::kRequestTurnChangeAfterWrongAnswer;
using caucora::kRequestUpdateUserPowers;
using caucora::Utility;

constexpr int kReport = kRequestTurnChangeAfterWrongAnswer;

// Each test sets the stored SuperPacks it needs before start, because the screen is built there,
// then moves time with advance and reads the layer, the HUD and the requests sent. The clock is
// the static Utility::timeForAnswer, in seconds, shared by the screen and the tests.
class QuestionScreenTest : public GameScreenFixture {};

TEST_F(QuestionScreenTest, FullPrimaryEntryShowsAQuestionOfTheCategoryAndSavesTheVisit) {
    start(fullPrimary());
    EXPECT_TRUE(Utility::getOnGameScene());
    EXPECT_EQ(scene->getChildren().size() >= 2, true);
    EXPECT_EQ(hud->getLocalZOrder(), 50);
    EXPECT_EQ(layer->getLocalZOrder(), 10);

    ASSERT_NE(layer->getCurrentQuestion(), nullptr);
    // The fixture's ids carry the category in the tens, so 31 / 10 gives 3. The id also appears in
    // the question and answer texts, which ties what is shown to what was drawn.
    const int id = layer->getCurrentQuestion()->getId();
    EXPECT_EQ(id / 10, 3) << "a question of category 3";
    EXPECT_EQ(questionText(), "Question " + std::to_string(id));
    EXPECT_EQ(text(layer->getChoice(2)), "right " + std::to_string(id));
    EXPECT_EQ(hud->getCategoryLabel()->getString(), "State Trivia");
    EXPECT_FALSE(hud->getQuestionCounter()->isVisible());
    EXPECT_EQ(clock(), "00:30");

    // The visit is saved on entry, before any pick, with the question and choices just drawn.
    auto* saved = caucora::SavedLastStateGame::getInstance();
    EXPECT_EQ(saved->getGameId(), "77");
    EXPECT_EQ(saved->getQuestion(), questionText());
    EXPECT_EQ(saved->getChoice2(), "right " + std::to_string(id));
}

TEST_F(QuestionScreenTest, LayoutFollowsTheBars) {
    start(fullPrimary());
    // Positions are measured once the entry animation has ended; earlier the card and choices may
    // still be moving.
    advance(2.7f);  // played in
    const engine::Sprite* card = layer->getQuestionSprite();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getResourceName(), "QuestionBG.png");
    const float cardHeight = card->getContentSize().height;
    // World coordinates make the card comparable with the bars, whatever its parent. Its centre
    // lies 0.6 of its height below the top bar, which leaves a gap of 0.1.
    EXPECT_NEAR(card->convertToWorldSpace({0, cardHeight / 2}).y, hud->topBarBottom() - 0.6f * cardHeight, 0.5f);
    EXPECT_NEAR(hud->topBarBottom(), 1136 - 0.085f * 1136, 0.5f);

    const float choiceHeight = layer->getChoice(4)->getContentSize().height;
    const auto centreY = [&](int n) {
        const engine::Node* c = layer->getChoice(n);
        return c->convertToWorldSpace({0, choiceHeight / 2}).y;
    };
    // The choices stack upwards from the fourth, which sits 0.05 of a choice height above the cash
    // bar. A pitch of 1.3 heights leaves 0.3 between neighbours.
    EXPECT_NEAR(centreY(4), hud->cashBarTop() + 0.55f * choiceHeight, 0.5f);
    for (int n = 3; n >= 1; --n) EXPECT_NEAR(centreY(n) - centreY(n + 1), 1.3f * choiceHeight, 0.5f);
    EXPECT_EQ(layer->getAnswerMenu()->getTag(), 100);
    EXPECT_EQ(look(1), "NormalQuestion.png");
}

// The clock shows 00:00 for a full second: after 30 ticks nothing is sent, and the 31st ends the
// question.
TEST_F(QuestionScreenTest, FullPrimaryClockEndsTheQuestionAsWrongOnTheTickAfterZero) {
    start(fullPrimary());
    advance(10.0f);
    EXPECT_EQ(clock(), "00:20");
    EXPECT_FALSE(hud->isCounterBlinking());
    advance(20.0f);
    EXPECT_EQ(clock(), "00:00");
    EXPECT_TRUE(hud->isCounterBlinking());
    EXPECT_EQ(sentCount(kReport), 0u);
    advance(1.0f);
    ASSERT_EQ(sentCount(kReport), 1u);
    // The question ends directly here; with a More Time pack in stock the same tick opens the
    // pop-up instead.
    EXPECT_EQ(layer->getTimeUpPopUp(), nullptr);
    EXPECT_EQ(member(lastBodyJson(kReport), "rightOrwrong"), "0");
    EXPECT_FALSE(layer->isTickRunning());
    EXPECT_FALSE(hud->isCounterBlinking());
}

TEST_F(QuestionScreenTest, AClockRestoredAfterTheBackgroundIsPickedUpOnTheNextTick) {
    start(fullPrimary());
    advance(5.0f);
    // Writes the shared clock from outside while 25 seconds are left. The next tick must work from
    // this value, not from a count of its own.
    Utility::timeForAnswer = 0;  // away longer than the seconds that were left
    advance(1.0f);
    EXPECT_EQ(sentCount(kReport), 1u);
    EXPECT_EQ(member(lastBodyJson(kReport), "rightOrwrong"), "0");
}

TEST_F(QuestionScreenTest, ClockBlinksFromTenAndPulsesMoreTimeBelowAThird) {
    setPower(keys::kMoreTime, 1);
    start(fullPrimary());
    // Blinking starts at 10 itself, but the pulse needs less than a third of 30 seconds, so it
    // starts at 9. The pulse also needs a pack in stock, hence the one set above.
    advance(19.0f);  // t = 11
    EXPECT_FALSE(hud->isCounterBlinking());
    EXPECT_FALSE(hud->isEffectPlaying(caucora::kPowerMoreTime));
    advance(1.0f);  // t = 10
    EXPECT_TRUE(hud->isCounterBlinking());
    EXPECT_FALSE(hud->isEffectPlaying(caucora::kPowerMoreTime));
    advance(1.0f);  // t = 9
    EXPECT_TRUE(hud->isEffectPlaying(caucora::kPowerMoreTime));
}

TEST_F(QuestionScreenTest, TimeUpPopUpCountsDownAndEndsTheQuestionOnItsEleventhTick) {
    setPower(keys::kMoreTime, 1);
    start(fullPrimary());
    // Thirty ticks bring the clock to zero and one more opens the pop-up, since a More Time pack
    // is owned.
    advance(31.0f);
    engine::Node* popUp = layer->getTimeUpPopUp();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getLocalZOrder(), 1000);
    auto* label = dynamic_cast<engine::Label*>(popUp->getChildByTag(9012)->getChildByTag(9013));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "10");
    // While the pop-up counts, the question's own clock stands still and the choices cannot be
    // picked.
    EXPECT_FALSE(layer->isTickRunning());
    EXPECT_FALSE(layer->getAnswerMenu()->isEnabled());

    // Ten ticks take the label from 10 to 00 with no report yet; the eleventh closes the pop-up
    // and ends the question as wrong.
    advance(10.0f);
    EXPECT_EQ(label->getString(), "00");
    EXPECT_EQ(sentCount(kReport), 0u);
    advance(1.0f);
    ASSERT_EQ(sentCount(kReport), 1u);
    EXPECT_EQ(member(lastBodyJson(kReport), "rightOrwrong"), "0");
    EXPECT_EQ(layer->getTimeUpPopUp(), nullptr);
}

TEST_F(QuestionScreenTest, GetMoreTimeGivesThirtySecondsOnTheSameQuestionOnce) {
    // Two packs, so that one is still in stock at the second expiry. The missing pop-up there is
    // then due to the limit per question and not to an empty stock.
    setPower(keys::kMoreTime, 2);
    start(fullPrimary());
    const std::string question = questionText();
    advance(31.0f);
    ASSERT_NE(layer->getTimeUpPopUp(), nullptr);
    engine::Node* more = nullptr;
    // The button sits inside a menu among the pop-up's children, so each menu is asked for the
    // tag.
    for (engine::Node* child : layer->getTimeUpPopUp()->getChildren()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child)) more = menu->getChildByTag(9010);
    }
    ASSERT_NE(more, nullptr);
    tapNode(more);
    frame();

    EXPECT_EQ(layer->getTimeUpPopUp(), nullptr);
    // The old clock had run out, so the question gets exactly 30 seconds.
    EXPECT_EQ(Utility::timeForAnswer, 30);
    EXPECT_EQ(questionText(), question);
    EXPECT_TRUE(layer->isTickRunning());
    EXPECT_TRUE(layer->getAnswerMenu()->isEnabled());
    EXPECT_EQ(Utility::getPower(keys::kMoreTime), 1);
    EXPECT_EQ(text(hud->getPowerBar()->getChildByTag(102)), "1");
    ASSERT_EQ(sentCount(kRequestUpdateUserPowers), 1u);
    // The body is compared as whole text, so the order of its members counts too. A spent pack
    // goes out with plusminus "0".
    EXPECT_EQ(lastBody(kRequestUpdateUserPowers), R"({"user_id":"42","add_time":"1","plusminus":"0"})");
    answerPending(kRequestUpdateUserPowers, envelope(1));

    // The pack is spent for this question: the second expiry ends it without a pop-up.
    advance(31.0f);
    EXPECT_EQ(layer->getTimeUpPopUp(), nullptr);
    EXPECT_EQ(sentCount(kReport), 1u);
}

TEST_F(QuestionScreenTest, ASuperPackUsedEarlierMeansNoPopUp) {
    // The More Time pack stays unused, so at expiry the stock alone would allow the pop-up; the
    // earlier use of the other pack is what rules it out.
    setPower(keys::kMoreTime, 1);
    setPower(keys::kDeleteTwo, 1);
    start(fullPrimary());
    advance(2.7f);
    tapPower(caucora::kPowerDeleteTwo);
    answerPending(kRequestUpdateUserPowers, envelope(1));
    // Together with the 2.7 s before, this passes the 31 seconds at which the question ends.
    advance(29.0f);
    EXPECT_EQ(layer->getTimeUpPopUp(), nullptr);
    EXPECT_EQ(sentCount(kReport), 1u);
}

TEST_F(QuestionScreenTest, FiftyFiftyRemovesTwoWrongChoicesAndDisablesTheBar) {
    // Which two wrong choices go is random, so several seeds are tried. Seeding before start makes
    // each round repeatable.
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        engine::seedSharedRandom(seed);
        // Each round starts from the state of a first entry, with the in-game flag cleared.
        Utility::setOnGameScene(false);
        setPower(keys::kDeleteTwo, 2);
        start(fullPrimary());
        advance(2.7f);
        tapPower(caucora::kPowerDeleteTwo);
        int removed = 0;
        for (int n = 1; n <= 4; ++n) {
            const bool gone = !layer->getChoice(n)->isVisible();
            // A removed choice must be disabled as well as hidden, so that a tap on its place
            // picks nothing.
            EXPECT_EQ(gone, !layer->getChoice(n)->isEnabled());
            if (gone) ++removed;
        }
        EXPECT_EQ(removed, 2);
        EXPECT_TRUE(layer->getChoice(kAnswer)->isVisible());
        EXPECT_EQ(Utility::getPower(keys::kDeleteTwo), 1);
        EXPECT_EQ(text(hud->getPowerBar()->getChildByTag(101)), "1");
        // The bar is locked in two ways: a flag that marks a pack as used, and a menu that takes
        // no taps. The double-check test shows that the two can differ.
        EXPECT_TRUE(hud->isMenuPowerDisabled());
        EXPECT_FALSE(hud->getPowerMenu()->isEnabled());
        EXPECT_EQ(hud->getPowerMenu()->getOpacity(), 125);
        EXPECT_EQ(lastBody(kRequestUpdateUserPowers), R"({"user_id":"42","fifty_fifty":"1","plusminus":"0"})");
    }
}

// With an empty stock the tap must end at the alert: the bar stays usable, no request goes out and
// the question stays.
TEST_F(QuestionScreenTest, ASuperPackWithNoneLeftShowsTheAlertAndChangesNothing) {
    setPower(keys::kSkipAnswer, 0);
    start(fullPrimary());
    advance(2.7f);
    const std::string question = questionText();
    tapPower(caucora::kPowerSkip);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "No SuperPacks available. Use your campaign cash to add SuperPacks.");
    EXPECT_EQ(messageBoxes()[0].title, "Alert");
    EXPECT_FALSE(hud->isMenuPowerDisabled());
    EXPECT_TRUE(hud->getPowerMenu()->isEnabled());
    EXPECT_EQ(sentCount(kRequestUpdateUserPowers), 0u);
    // Waits longer than a skip needs, so a late change of question would be noticed.
    advance(1.5f);
    EXPECT_EQ(questionText(), question);
}

TEST_F(QuestionScreenTest, BadgesAreTintedByCount) {
    setPower(keys::kDeleteTwo, 0);
    setPower(keys::kMoreTime, 1);
    start(fullPrimary());
    engine::Node* bar = hud->getPowerBar();
    // An empty badge still shows its 0; the colour sets it apart from one with packs left.
    EXPECT_EQ(bar->getChildByTag(101)->getColor(), CMHudGameLayer::kBadgeEmpty);
    EXPECT_EQ(text(bar->getChildByTag(101)), "0");
    EXPECT_EQ(bar->getChildByTag(102)->getColor(), CMHudGameLayer::kBadgeOwned);
    EXPECT_EQ(text(bar->getChildByTag(102)), "1");
}

TEST_F(QuestionScreenTest, DoubleCheckWrongThenRightCountsAsCorrect) {
    setPower(keys::kPickTwo, 1);
    // The first wrong pick uses up the double check and leaves the question running; the second
    // pick is final.
    start(fullPrimary());
    advance(2.7f);
    tapPower(caucora::kPowerDoubleCheck);
    answerPending(kRequestUpdateUserPowers, envelope(1));
    EXPECT_TRUE(layer->isDoubleCheckActive());
    pickWrong();
    EXPECT_EQ(look(1), "WrongAnswer.png");
    EXPECT_FALSE(layer->isDoubleCheckActive());
    EXPECT_TRUE(layer->isTickRunning());
    EXPECT_TRUE(layer->getAnswerMenu()->isEnabled());
    // The menu takes input again, but the used flag stays set because the pack belongs to this
    // same question.
    EXPECT_TRUE(hud->getPowerMenu()->isEnabled());
    EXPECT_TRUE(hud->isMenuPowerDisabled()) << "the bar keeps its dimmed look";
    // A final pick is reported after about a second, so 1.5 s without a report shows that the
    // first one did not end the question.
    advance(1.5f);
    EXPECT_EQ(sentCount(kReport), 0u) << "the question stays open";

    pickRight();
    EXPECT_EQ(look(kAnswer), "CorrectAnswer.png");
    EXPECT_EQ(look(1), "WrongAnswer.png");
    advance(1.0f);
    ASSERT_EQ(sentCount(kReport), 1u);
    EXPECT_EQ(member(lastBodyJson(kReport), "rightOrwrong"), "1");
}

TEST_F(QuestionScreenTest, PicksShowTheirResultWithTheirSound) {
    start(fullPrimary());
    // After a wrong pick the right choice is revealed too, and clock, choices and bar all stop at
    // once.
    pickWrong();
    EXPECT_EQ(look(1), "WrongAnswer.png");
    EXPECT_EQ(look(kAnswer), "CorrectAnswer.png");
    ASSERT_FALSE(audio().effects.empty());
    EXPECT_EQ(audio().effects.back().file, "Incorrect.mp3");
    EXPECT_FALSE(layer->isTickRunning());
    EXPECT_FALSE(layer->getAnswerMenu()->isEnabled());
    EXPECT_TRUE(hud->isMenuPowerDisabled());
    // The two steps bracket the delay: nothing at 0.9 s, the report by 1.1 s.
    advance(0.9f);
    EXPECT_EQ(sentCount(kReport), 0u);
    advance(0.2f);
    EXPECT_EQ(sentCount(kReport), 1u);
}

TEST_F(QuestionScreenTest, SuperTuesdayRunsThroughTheCategoriesInTurn) {
    // The count is stored outside the screen, so the test compares it with its earlier value and
    // not with a fixed number.
    const int before = Utility::getSuperTuesdayPlayedCount();
    start(superTuesday(720, 25));
    EXPECT_EQ(Utility::getSuperTuesdayPlayedCount(), before + 1);
    EXPECT_TRUE(hud->getQuestionCounter()->isVisible());
    std::vector<int> categories;
    for (int number = 1; number <= 25; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(hud->getQuestionCounter()->getString(), engine::formatString("%02d/%02d", number, 25));
        ASSERT_NE(layer->getCurrentQuestion(), nullptr);
        categories.push_back(layer->getCurrentQuestion()->getId() / 10);
        // Odd questions are answered right, which gives 13 of 25 and the score expected below.
        if (number % 2) pickRight(); else pickWrong();
        // Slightly more than the 2.5 s of feedback after which the next question comes.
        advance(2.6f);
    }
    std::vector<int> expected;
    // The categories go 1, 2, 3, 4, 5 and start over, so 25 questions give five to each, the "5"
    // read from the statistics below.
    for (int i = 0; i < 25; ++i) expected.push_back(i % 5 + 1);
    EXPECT_EQ(categories, expected);

    ASSERT_EQ(sentCount(kReport), 1u);
    const rapidjson::Document body = lastBodyJson(kReport);
    EXPECT_EQ(member(body, "score"), "13");
    EXPECT_EQ(member(body, "game_mode"), "2");
    // The time reported is the time used, not the time left: 720 less what the clock still shows.
    EXPECT_EQ(member(body, "game_time"), std::to_string(layer->getTimeUsed()));
    EXPECT_EQ(layer->getTimeUsed(), 720 - Utility::timeForAnswer);
    // At least 2.6 s pass per question, about 65 s in all, so a smaller value would mean that the
    // clock had stood still.
    EXPECT_GT(layer->getTimeUsed(), 60);
    // The statistics are one object inside an array, keyed by category number as text. The type is
    // checked before it is indexed.
    ASSERT_TRUE(body["correct_incorrect_stat"].IsArray());
    const auto& stat = body["correct_incorrect_stat"][0];
    EXPECT_STREQ(stat["1"]["totalquestion"].GetString(), "5");
    EXPECT_FALSE(layer->isTickRunning());
}

TEST_F(QuestionScreenTest, SuperTuesdayEndsWhenTheGameClockRunsOut) {
    start(superTuesday(10, 25));
    pickRight();      // about 2.7 s in
    advance(9.0f);    // the clock runs out while question 2 is on screen
    ASSERT_EQ(sentCount(kReport), 1u);
    const rapidjson::Document body = lastBodyJson(kReport);
    EXPECT_EQ(member(body, "score"), "1");
    // The clock ran out, so the time used is the whole 10 seconds, and the unanswered second
    // question adds nothing to the score.
    EXPECT_EQ(member(body, "game_time"), "10");
    EXPECT_EQ(layer->getTimeUpPopUp(), nullptr);
}

TEST_F(QuestionScreenTest, TheClockRunningOutDuringTheLastFeedbackReportsOnceWithThatAnswer) {
    // The pick comes at about 2.7 s and the next question would be due at 5.2 s, so a clock of 4 s
    // runs out during the feedback.
    start(superTuesday(4, 25));
    pickRight();  // at about 2.7 s; the next question would come 2.5 s later
    advance(4.0f);
    EXPECT_EQ(sentCount(kReport), 1u);
    EXPECT_EQ(member(lastBodyJson(kReport), "score"), "1");
    // Waits past the moment the next question was due: no second report may follow, and the
    // counter must still read 01.
    advance(3.0f);
    EXPECT_EQ(sentCount(kReport), 1u);
    EXPECT_EQ(hud->getQuestionCounter()->getString(), "01/25");
}

TEST_F(QuestionScreenTest, SkipInSuperTuesdayKeepsTheCounterAndAddsNoScratchRow) {
    setPower(keys::kSkipAnswer, 1);
    start(superTuesday(720, 25));
    advance(2.7f);
    const int first = layer->getCurrentQuestion()->getId();
    const int secondsBefore = Utility::timeForAnswer;
    tapPower(caucora::kPowerSkip);
    // A skip in this mode gives three seconds back to the game clock.
    EXPECT_EQ(Utility::timeForAnswer, secondsBefore + 3);
    advance(1.1f);
    EXPECT_NE(layer->getCurrentQuestion()->getId(), first);
    // The replacement comes from the same category 1, because a skip does not move the run on to
    // the next question.
    EXPECT_EQ(layer->getCurrentQuestion()->getId() / 10, 1);
    EXPECT_EQ(hud->getQuestionCounter()->getString(), "01/25");
    // A skipped question is neither right nor wrong, so the table behind the statistics stays
    // empty.
    EXPECT_EQ(caucora::SuperTuesdayTable::perCategory(*caucora::CMSql::shared()).size(), 0u);
    EXPECT_FALSE(hud->isMenuPowerDisabled()) << "the next question may use a SuperPack again";
}

TEST_F(QuestionScreenTest, MoreTimeInSuperTuesdayAddsToTheGameClock) {
    setPower(keys::kMoreTime, 1);
    start(superTuesday(720, 25));
    advance(2.0f);
    tapPower(caucora::kPowerMoreTime);
    // The pack adds to what is left: 720 - 2 + 30 = 748, shown as 12 minutes and 28 seconds.
    EXPECT_EQ(Utility::timeForAnswer, 748);
    EXPECT_EQ(clock(), "12:28");
}

TEST_F(QuestionScreenTest, TutorialHoldsTheClockUntilItIsTappedAway) {
    // Must be set before start, because the tutorial is chosen on entry.
    Utility::setFirstTimeOnGameSceneForFullPrimary(true);
    start(fullPrimary());
    auto* tutorial = dynamic_cast<caucora::TutorialLayer*>(scene->getChildByTag(78678));
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getLocalZOrder(), 1000);
    EXPECT_EQ(tutorial->getPages().size(), 3u);
    EXPECT_EQ(tutorial->getPages()[0], "30 second timer at upper right corner. Choose one of 4 answers.");
    // The flag is cleared as soon as the tutorial is shown, not when it is closed, so leaving
    // halfway does not bring it back.
    EXPECT_FALSE(Utility::getFirstTimeOnGameSceneForFullPrimary());
    advance(3.0f);
    EXPECT_EQ(clock(), "00:30");
    // One tap per page. The frame in between lets each tap take effect before the next.
    for (int i = 0; i < 3; ++i) {
        tapAt({320, 568});
        frame();
    }
    EXPECT_EQ(scene->getChildByTag(78678), nullptr);
    EXPECT_EQ(sentCount(kReport), 0u) << "the taps did not pick a choice";
    advance(1.0f);
    EXPECT_EQ(clock(), "00:29");
}

TEST_F(QuestionScreenTest, NoStoredQuestionTellsThePlayerAndReturnsToTheGamesList) {
    // Empties category 3, the one that fullPrimary asks for, so entry finds nothing to show.
    caucora::CMSql::shared()->executeQuery("DELETE FROM question WHERE category = 3");
    start(fullPrimary());
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_NE(messageBoxes()[0].text.find("no questions"), std::string::npos);
    auto* menu = nextScene<caucora::MenuScene>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getInitialScreen(), caucora::kMenuScreenGamesList);
    // Far enough for the menu to be entered; the abandoned screen must send no report and leave no
    // in-game flag behind.
    advance(5.0f);
    EXPECT_EQ(sentCount(kReport), 0u);
    EXPECT_FALSE(Utility::getOnGameScene());
}

TEST_F(QuestionScreenTest, LeavingTheScreenClearsTheInGameFlagAndStopsTheClock) {
    start(fullPrimary());
    EXPECT_TRUE(Utility::getOnGameScene());
    // The reference keeps the layer alive after its scene is replaced, so its clock can still be
    // asked.
    const engine::RefPtr<CMGameLayer> kept(layer);
    // The replacement takes effect with the next frame, and leaving the old scene is what clears
    // the flag and stops the clock.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    frame();
    EXPECT_FALSE(Utility::getOnGameScene());
    EXPECT_FALSE(kept->isTickRunning());
}

TEST_F(QuestionScreenTest, AReportDroppedOfflineGoesOnceTheNetworkIsBack) {
    start(fullPrimary());
    setNetworkStatus(false);
    // The question ends at 31 seconds while offline, so its report is held back and not lost.
    advance(31.0f);
    EXPECT_EQ(sentCount(kReport), 0u);
    // The return of the network sends the held report at once, without a frame in between.
    setNetworkStatus(true);
    EXPECT_EQ(sentCount(kReport), 1u);
    EXPECT_EQ(member(lastBodyJson(kReport), "rightOrwrong"), "0");
    setNetworkStatus(true);  // reported again: the report is already on its way
    EXPECT_EQ(sentCount(kReport), 1u);
}

}  // namespace
}  // namespace game_test
