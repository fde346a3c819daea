/*
 * Checks the statistics screen from its request to the texts, colours and size of its table.
 * Creating the layer sends one request, and the table is not built until the first reply arrives.
 * A reply fills one list of entries: the category title, the categories, the performance title and
 * the candidates. Later replies refill that list and reload the same table, while errors and
 * unreadable replies leave it alone. The two free functions build single JSON records that answer
 * wraps into a full reply.
 */
#include <gtest/gtest.h>

#include "MenuScreenFixture.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/TableView.hpp"
#include "engine/Sprite.hpp"
#include "menus/StatMenuLayer.hpp"
#include "net/ServerRequest.hpp"

namespace {

using namespace caucora;

// The numbers are sent as quoted strings. Wrong answers are the difference, so right must not
// exceed total: categoryStat(1, 12, 9) reports 12 questions, 9 right and 3 wrong.
std::string categoryStat(int id, int total, int right) {
    return "{\"category_id\":\"" + std::to_string(id) + "\",\"category_name\":\"Cat " + std::to_string(id) +
           "\",\"totalGameofThisCat\":\"" + std::to_string(total) + "\",\"totalRightAnsOfCat\":\"" +
           std::to_string(right) + "\",\"totalWrongAnsOfCat\":\"" + std::to_string(total - right) + "\"}";
}

// Losses are the games not won: candidateStat(4, 7, 0) reports 7 losses.
std::string candidateStat(int id, int games, int won) {
    return "{\"candidate_id\":\"" + std::to_string(id) + "\",\"CandidateName\":\"Candidate " + std::to_string(id) +
           "\",\"totalGamewithThisCandidate\":\"" + std::to_string(games) + "\",\"totalWon\":\"" + std::to_string(won) +
           "\",\"totalLoss\":\"" + std::to_string(games - won) + "\"}";
}

class StatMenuLayerTest : public testing_support::MenuScreenFixture {
protected:
    // Showing the layer here means that each test of this fixture starts with one statistics
    // request pending.
    void SetUp() override {
        MenuScreenFixture::SetUp();
        layer = show(StatMenuLayer::create());
    }
    // Both arguments are JSON objects joined by commas, without the brackets; an empty string
    // makes an empty array.
    void answer(const std::string& games, const std::string& categories) {
        answerPending(kRequestGameStatsByCandidateAndCategory,
                      envelope(1, "", "\"GameStats\":[" + games + "],\"CategoryStats\":[" + categories + "]"));
    }
    // The texts of a built row, in drawing order.
    std::vector<std::string> rowTexts(int idx) const {
        std::vector<std::string> texts;
        engine::Node* cell = layer->getTable()->cellAtIndex(idx);
        // A row whose cell is not built gives an empty list, which then fails the comparison with
        // the expected texts.
        if (!cell) return texts;
        cell->visit([&texts](engine::Node* node) {
            if (auto* label = dynamic_cast<engine::Label*>(node)) texts.push_back(label->getString());
        });
        return texts;
    }

    StatMenuLayer* layer = nullptr;
};

TEST(StatsPercentText, RoundsToTheNearestWholePercentAndNeverDividesByNothing) {
    struct Case {
        float part, total;
        const char* text;
    };
    // 2 of 3 is 66.7 and rounds up to 67, while the tie of 1 in 8, exactly 12.5, comes out as 12.
    // A total of zero gives 0% whatever the part is, even for 3 of 0.
    const Case cases[] = {{9, 12, "75%"}, {2, 3, "67%"}, {1, 8, "12%"}, {0, 0, "0%"},
                          {0, 7, "0%"},   {3, 0, "0%"},  {5, 5, "100%"}};
    for (const Case& c : cases) EXPECT_EQ(statsPercentText(c.part, c.total), c.text) << c.part << " of " << c.total;
}

TEST_F(StatMenuLayerTest, EachVisitAsksTheServerForThePlayersRecord) {
    ASSERT_EQ(sentCount(kRequestGameStatsByCandidateAndCategory), 1u);
    EXPECT_STREQ(lastBodyJson(kRequestGameStatsByCandidateAndCategory)["user_id"].GetString(), "42");
    EXPECT_EQ(layer->getTable(), nullptr) << "no table before the first reply";
}

TEST_F(StatMenuLayerTest, RowsShowTotalsAndPercentages) {
    answer(candidateStat(4, 7, 0), categoryStat(1, 12, 9) + "," + categoryStat(2, 3, 2) + "," + categoryStat(3, 8, 1) +
                                       "," + categoryStat(5, 0, 0));
    ASSERT_NE(layer->getTable(), nullptr);
    // Two titles, four categories and one candidate make seven. Categories come first in the table
    // although the reply lists the games first.
    ASSERT_EQ(layer->getEntries().size(), 7u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Category", "Total", "%Correct"}));
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"Cat 1", "12", "75%"}));
    EXPECT_EQ(rowTexts(2), (std::vector<std::string>{"Cat 2", "3", "67%"}));
    EXPECT_EQ(rowTexts(3), (std::vector<std::string>{"Cat 3", "8", "12%"}));
    EXPECT_EQ(rowTexts(4), (std::vector<std::string>{"Cat 5", "0", "0%"}));
    EXPECT_EQ(rowTexts(5), (std::vector<std::string>{"Performance", "Games", "%Won"}));
    EXPECT_EQ(rowTexts(6), (std::vector<std::string>{"Candidate 4", "7", "0%"}));
}

TEST_F(StatMenuLayerTest, AnEmptyGameListStillShowsThePerformanceTitle) {
    answer("", categoryStat(1, 1, 1));
    // The category title, one category and the performance title, which has no rows below it.
    ASSERT_EQ(layer->getEntries().size(), 3u);
    EXPECT_TRUE(layer->getEntries().back()->getIsSection());
    EXPECT_EQ(rowTexts(2), (std::vector<std::string>{"Performance", "Games", "%Won"}));
}

TEST_F(StatMenuLayerTest, CandidateRowsAlternateInColourAcrossReplies) {
    answer(candidateStat(1, 1, 1) + "," + candidateStat(2, 2, 1) + "," + candidateStat(3, 3, 1), "");
    // The cast is not checked, so idx must be the row of a candidate and not of a title.
    auto colourOf = [this](int idx) {
        return dynamic_cast<CandidateRecord*>(layer->getEntries()[static_cast<std::size_t>(idx)]->getCellObject())
            ->getChangeColor();
    };
    ASSERT_EQ(layer->getEntries().size(), 5u);  // two titles, three candidates
    // Without categories rows 0 and 1 are the two titles, so the candidates take rows 2 to 4.
    EXPECT_NE(colourOf(2), colourOf(3));
    EXPECT_NE(colourOf(3), colourOf(4));
    // The stripe is the first child of the cell, so the flag in the record is also checked against
    // the colour drawn.
    auto* first = dynamic_cast<engine::LayerColor*>(layer->getTable()->cellAtIndex(2)->getChildren().front());
    auto* second = dynamic_cast<engine::LayerColor*>(layer->getTable()->cellAtIndex(3)->getChildren().front());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->getColor(), second->getColor());

    // A second reply reloads the same table; the stripes carry on where they stopped.
    engine::TableView* table = layer->getTable();
    // The reply is handed straight to the layer and has no CategoryStats at all. Two titles and
    // one candidate remain, three rows. The stripes ran false, true, false in the first reply, so
    // this row gets true; starting afresh would give false.
    layer->serverResponseComplete(R"({"successCode":1,"GameStats":[)" + candidateStat(1, 1, 1) + "]}", "",
                                  kRequestGameStatsByCandidateAndCategory);
    EXPECT_EQ(layer->getTable(), table);
    EXPECT_EQ(layer->getTable()->getNumberOfCells(), 3);
    EXPECT_TRUE(colourOf(2)) << "the fourth candidate row in a row takes the other colour";
}

TEST_F(StatMenuLayerTest, TheTableFillsTheRoomBetweenTheBars) {
    // Empty lists are enough to build the table, which then holds just the titles.
    answer("", "");
    const engine::Rect area = layer->getTable()->getBoundingBox();
    const float topBarBottom = tabBar->getTopBar()->convertToWorldSpace({0, 0}).y;
    const engine::Sprite* bottom = tabBar->getBottomBar();
    // The top of the bottom bar is its local point at full height, turned into a world point.
    const float bottomBarTop = bottom->convertToWorldSpace({0, bottom->getContentSize().height}).y;
    EXPECT_FLOAT_EQ(area.getMinY(), bottomBarTop);
    EXPECT_NEAR(area.getMaxY(), topBarBottom, 1.0f);
    // The table takes the bar's width rounded down to whole points.
    EXPECT_FLOAT_EQ(area.size.width, std::floor(tabBar->getTopBar()->getContentSize().width));
}

TEST_F(StatMenuLayerTest, AnErrorKeepsTheTableAsItWas) {
    answer(candidateStat(1, 1, 1), "");
    // An error reported by the server shows no message box, and the three rows from the first
    // reply stay: two titles and one candidate.
    layer->serverResponseError(kRequestGameStatsByCandidateAndCategory, "later");
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_EQ(layer->getTable()->getNumberOfCells(), 3);
    layer->serverResponseComplete("not json", "", kRequestGameStatsByCandidateAndCategory);
    EXPECT_EQ(layer->getTable()->getNumberOfCells(), 3) << "an unreadable reply leaves the lists as they were";
}

TEST_F(StatMenuLayerTest, AFailureSaysRespondingFailed) {
    // A request that fails outright does tell the player, unlike an error passed to
    // serverResponseError, and the text is fixed whatever the body holds.
    failPending(kRequestGameStatsByCandidateAndCategory, 500, "{}");
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "Check Network Or Try Again ");
    EXPECT_EQ(messageBoxes()[0].title, "RESPONDING FAILED");
}

}  // namespace
