#include <map>
#include <set>

#include "data/QuestionDownload.hpp"
#include "data/QuestionPick.hpp"
#include "data/QuestionSchema.hpp"
#include "DataFixture.hpp"

using caucora::CMSql;
using caucora::pickQuestion;

namespace {

class QuestionPickTest : public data_test::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        store = &openStore();
        // Category 3 has three questions; category 2 one, asked already.
        caucora::storeDownloadedQuestions(
            *store, data_test::questionsReply({data_test::simpleQuestion("31", "3"),
                                               data_test::simpleQuestion("32", "3"),
                                               data_test::simpleQuestion("33", "3"),
                                               data_test::simpleQuestion("21", "2")}));
        store->executeQuery("UPDATE question SET flag = 1 WHERE idx = '21'");
    }
    CMSql* store = nullptr;
};

TEST_F(QuestionPickTest, EveryQuestionOfACategoryComesUpOnceBeforeAnyRepeats) {
    for (int cycle = 0; cycle < 5; ++cycle) {
        std::set<int> seen;
        for (int pick = 0; pick < 3; ++pick) {
            auto question = pickQuestion(*store, "3");
            ASSERT_NE(question, nullptr);
            EXPECT_TRUE(seen.insert(question->getId()).second) << "repeat of " << question->getId();
            EXPECT_EQ(flagOf(std::to_string(question->getId())), 1);
        }
        EXPECT_EQ(seen, (std::set<int>{31, 32, 33}));
    }
}

TEST_F(QuestionPickTest, FourthPickStartsANewCycleOfThatCategoryOnly) {
    for (int pick = 0; pick < 3; ++pick) pickQuestion(*store, "3");
    auto fourth = pickQuestion(*store, "3");
    ASSERT_NE(fourth, nullptr);

    int asked = 0;
    for (const char* qid : {"31", "32", "33"}) asked += flagOf(qid);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(flagOf(std::to_string(fourth->getId())), 1);
    EXPECT_EQ(flagOf("21"), 1) << "another category's cycle was reset";
}

TEST_F(QuestionPickTest, PickReturnsTheRowAndLeavesItCurrent) {
    store->executeQuery("UPDATE question SET flag = 1 WHERE idx IN ('31', '33')");
    auto question = pickQuestion(*store, "3");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getId(), 32);
    EXPECT_EQ(question->getQuestion(), "Question 32");
    EXPECT_EQ(question->getChoice1(), "right 32");
    EXPECT_EQ(question->getChoice4(), "wrong c");
    EXPECT_EQ(question->getAnswer(), 1);
    EXPECT_TRUE(question->isCorrect(1));

    // The screen may read the row by position later.
    EXPECT_EQ(store->fetchRowData(caucora::schema::kIdx), "32");
    EXPECT_EQ(store->fetchRowData(caucora::schema::kAns), "1");
    EXPECT_EQ(store->fetchRowData(caucora::schema::kCategory), "3");
}

TEST_F(QuestionPickTest, AnEmptyCategoryReportsNone) {
    EXPECT_EQ(pickQuestion(*store, "5"), nullptr);
    EXPECT_TRUE(logContains("No question stored for category 5"));
    // The store still serves other categories.
    EXPECT_NE(pickQuestion(*store, "3"), nullptr);
}

TEST_F(QuestionPickTest, TheFirstPickOfACycleIsUniformOverTheUnaskedQuestions) {
    // 3 questions, 3,000 fresh cycles: a pick that favours a row (the first, the last, the
    // newest) leaves its count far from 1,000.
    std::map<int, int> firstPicks;
    for (int cycle = 0; cycle < 3000; ++cycle) {
        store->executeQuery("UPDATE question SET flag = 0 WHERE category = 3");
        auto question = pickQuestion(*store, "3");
        ASSERT_NE(question, nullptr);
        ++firstPicks[question->getId()];
    }
    ASSERT_EQ(firstPicks.size(), 3u);
    for (const auto& [id, count] : firstPicks) EXPECT_NEAR(count, 1000, 120) << "question " << id;
}

TEST_F(QuestionPickTest, ChangesToTheTableBetweenPicksAreSeen) {
    pickQuestion(*store, "3");
    // A download adds a question, another statement marks two as asked: the next picks follow
    // the table, not what the pick knew before.
    caucora::storeDownloadedQuestions(*store, data_test::questionsReply({data_test::simpleQuestion("34", "3")}));
    store->executeQuery("UPDATE question SET flag = 1 WHERE idx IN ('31', '32', '33')");
    auto onlyNew = pickQuestion(*store, "3");
    ASSERT_NE(onlyNew, nullptr);
    EXPECT_EQ(onlyNew->getId(), 34);

    // Rows deleted by a statement SQLite reports row by row to nobody (no WHERE clause).
    store->executeQuery("DELETE FROM question");
    caucora::storeDownloadedQuestions(*store, data_test::questionsReply({data_test::simpleQuestion("35", "3")}));
    auto afterDelete = pickQuestion(*store, "3");
    ASSERT_NE(afterDelete, nullptr);
    EXPECT_EQ(afterDelete->getId(), 35);
}

}  // namespace
