/*
 * Checks the table that records the answers of one game in the SQL store. Each test starts from a
 * table prepared by startGame, adds answers as a category and a right or wrong flag, and reads
 * them back as a total or as tallies per category.
 */
#include "data/SuperTuesdayTable.hpp"
#include "DataFixture.hpp"

using caucora::CategoryTally;
using caucora::SuperTuesdayTable;

namespace {

class SuperTuesdayTableTest : public data_test::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        store = &openStore();
        SuperTuesdayTable::startGame(*store);
    }
    caucora::CMSql* store = nullptr;
};

TEST_F(SuperTuesdayTableTest, EmptyTableTotalsZero) {
    EXPECT_EQ(SuperTuesdayTable::totalCorrect(*store), "0");
    EXPECT_TRUE(SuperTuesdayTable::perCategory(*store).empty());
    // A wrong answer adds a row, so this zero comes from counting, where the one above came from
    // an empty table.
    SuperTuesdayTable::addAnswer(*store, 1, false);
    EXPECT_EQ(SuperTuesdayTable::totalCorrect(*store), "0");  // rows, none correct
}

TEST_F(SuperTuesdayTableTest, TalliesPerCategoryInAscendingOrder) {
    // Answers arrive in question order: categories 1, 2, 3, 4, 5, 1, 2 …
    const bool correct[] = {true, false, true, true, false, true, true, false, false, true, true, true};
    // Category 5 stands in for remainder 0. Category 2 gets answers 2, 7 and 12, which are wrong,
    // right and right, hence {"2", 3, 2}: three answered, two correct.
    for (int number = 1; number <= 12; ++number) {
        SuperTuesdayTable::addAnswer(*store, number % 5 == 0 ? 5 : number % 5, correct[number - 1]);
    }
    EXPECT_EQ(SuperTuesdayTable::totalCorrect(*store), "8");
    const std::vector<CategoryTally> expected = {
        {"1", 3, 3}, {"2", 3, 2}, {"3", 2, 1}, {"4", 2, 1}, {"5", 2, 1}};
    EXPECT_EQ(SuperTuesdayTable::perCategory(*store), expected);
}

TEST_F(SuperTuesdayTableTest, NextGameStartsEmptyWithoutLoggingFailures) {
    SuperTuesdayTable::addAnswer(*store, 1, true);
    // SetUp has already started a game, so this call meets an existing table with a row in it.
    SuperTuesdayTable::startGame(*store);
    EXPECT_EQ(SuperTuesdayTable::totalCorrect(*store), "0");
    EXPECT_TRUE(SuperTuesdayTable::perCategory(*store).empty());
    EXPECT_FALSE(logContains("failed"));
}

}  // namespace
