// The stored end report: what is written reads back whole; a text that does not is no report.

#include <gtest/gtest.h>

#include "game/PendingReport.hpp"

namespace {

using caucora::PendingReport;

TEST(PendingReportTest, ReadsBackWhatWasWritten) {
    PendingReport written;
    written.gameId = "77";
    // One value is itself JSON text, so its quotes and brackets must survive being written inside
    // the outer text.
    written.report = {{"Game_ID", "77"}, {"AnsRightOrWrong", "1"}, {"correct_incorrect_stat", R"([{"1":{"a":"b"}}])"}};
    written.stateCompleted = true;
    // The largest int and a negative number check that neither the range nor the sign is lost.
    written.userTotalScore = 2147483647;
    written.userCurrentStateScore = -3;
    written.correctCount = "18";
    written.timeUsed = 500;
    const std::optional<PendingReport> read = PendingReport::fromText(written.toText());
    // Stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->gameId, "77");
    EXPECT_EQ(read->report, written.report);
    // The two flags not set above must come back false, and not follow stateCompleted.
    EXPECT_FALSE(read->answerWrong);
    EXPECT_TRUE(read->stateCompleted);
    EXPECT_FALSE(read->gameFinished);
    EXPECT_EQ(read->userTotalScore, 2147483647);
    EXPECT_EQ(read->userCurrentStateScore, -3);
    EXPECT_EQ(read->correctCount, "18");
    EXPECT_EQ(read->timeUsed, 500);
}

TEST(PendingReportTest, ATextThatIsNoReportIsIgnored) {
    PendingReport written;
    written.gameId = "77";
    written.report = {{"Game_ID", "77"}};
    const std::string whole = written.toText();
    // Covers empty text, text that is not JSON, a report cut in half, another version number, and
    // valid JSON that is not an object.
    const std::string cases[] = {
        "",
        "not json",
        whole.substr(0, whole.size() / 2),
        R"({"version":2})",
        R"([1,2])",
    };
    for (const std::string& text : cases) EXPECT_FALSE(PendingReport::fromText(text)) << text;

    // Each member spoiled in turn.
    for (const char* name : {"\"version\":1", "\"gameId\":\"77\"", "\"answerWrong\":false", "\"timeUsed\":0",
                             "\"report\":{\"Game_ID\":\"77\"}"}) {
        std::string text = whole;
        const std::size_t at = text.find(name);
        // The members must be spelled exactly as toText writes them; otherwise nothing would be
        // spoiled.
        ASSERT_NE(at, std::string::npos) << name;
        // Keeps the key with its colon, so "timeUsed":0 becomes "timeUsed":null: still valid JSON,
        // but a value of the wrong kind.
        const std::string key = std::string(name).substr(0, std::string(name).find(':') + 1);
        text.replace(at, std::string(name).size(), key + "null");
        EXPECT_FALSE(PendingReport::fromText(text)) << text;
    }
}

}  // namespace
