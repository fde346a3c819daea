/*
 * Runs storeDownloadedQuestions() on made-up server replies and checks the rows it leaves, the
 * counts it returns and the stored flag that says all questions were collected. A repeated
 * download updates texts but keeps the asked flags. Bad elements are skipped one by one, whereas a
 * reply without a question array or a failed batch leaves the collected flag unset. Since a good
 * download sets that flag, tests of failure clear it by hand before the call they examine.
 */
#include "app/StoredKeys.hpp"
#include "data/QuestionDownload.hpp"
#include "data/QuestionPick.hpp"
#include "DataFixture.hpp"
#include "engine/UserDefault.hpp"

using caucora::CMSql;
using caucora::storeDownloadedQuestions;
using data_test::questionsReply;
using data_test::ServerQuestion;
using data_test::simpleQuestion;

namespace {

class QuestionDownloadTest : public data_test::DataFixture {
protected:
    CMSql& store() { return *CMSql::shared(); }

    // numbered(3) gives the IDs "0", "1" and "2", so an ID is also the element's index in the
    // reply. The batch tests rely on this.
    static std::vector<ServerQuestion> numbered(int count, int firstId = 0) {
        std::vector<ServerQuestion> questions;
        for (int i = 0; i < count; ++i) questions.push_back(simpleQuestion(std::to_string(firstId + i), "1"));
        return questions;
    }

    static bool collectedAll() {
        return engine::UserDefault::getInstance()->getBoolForKey(caucora::keys::kCollectAllQuestion, false);
    }

    // Tests index the result in the order of this SELECT: 1 is the text, 2 to 5 the choices, 6 the
    // answer, 7 the category and 8 the flag. A question that is not stored gives an empty row,
    // which must not be indexed.
    caucora::SqlRow row(const std::string& qid) {
        const auto rows = store().queryRows(
            "SELECT idx, ques, choice1, choice2, choice3, choice4, ans, category, flag FROM question WHERE idx = ?", {qid});
        return rows.empty() ? caucora::SqlRow{} : rows.front();
    }
    int rowCount() {
        return std::stoi(store().queryRows("SELECT COUNT(*) FROM question").front().front().value_or("0"));
    }
};

TEST_F(QuestionDownloadTest, RedownloadKeepsAskedFlagsAndQuestionsAbsentFromTheReply) {
    auto result = storeDownloadedQuestions(store(), questionsReply({simpleQuestion("1", "1"), simpleQuestion("2", "1"),
                                                                    simpleQuestion("3", "2")}));
    EXPECT_EQ(result.stored, 3);
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(collectedAll());
    // Marks two questions as asked: 1 comes again in the next reply and 3 does not, so both ways
    // of keeping a flag are covered.
    store().executeQuery("UPDATE question SET flag = 1 WHERE idx IN ('1', '3')");

    ServerQuestion changed = simpleQuestion("1", "4");
    changed.question = "Reworded";
    storeDownloadedQuestions(store(), questionsReply({changed, simpleQuestion("4", "1")}));

    // Three old rows and one new one: question 1 was updated in place, not added again.
    EXPECT_EQ(rowCount(), 4);
    EXPECT_EQ(row("1")[1], "Reworded");
    EXPECT_EQ(row("1")[7], "4");
    EXPECT_EQ(flagOf("1"), 1);  // asked before, still asked
    EXPECT_EQ(flagOf("2"), 0);
    EXPECT_EQ(flagOf("3"), 1);  // absent from the reply: untouched
    EXPECT_EQ(flagOf("4"), 0);  // new
}

// Elements count from 0, so the first batch takes 51 of them (0 to 50) and later ones 50. That is
// why 51 elements need one INSERT and 52 need two, and why 101 still fit in two but 102 need a
// third.
TEST_F(QuestionDownloadTest, RowsAreWrittenInBatchesEndingAtElement50_100_150) {
    struct Case {
        int elements;
        int statements;
    };
    for (const Case c : {Case{1, 1}, Case{51, 1}, Case{52, 2}, Case{101, 2}, Case{102, 3}, Case{151, 3}}) {
        std::vector<std::string> inserts;
        store().setStatementObserver([&](const std::string& sql) {
            if (sql.rfind("INSERT INTO question", 0) == 0) inserts.push_back(sql);
        });
        auto result = storeDownloadedQuestions(store(), questionsReply(numbered(c.elements)));
        // The observer holds a reference to `inserts`, which ends with this pass of the loop, so
        // it must be removed before then.
        store().setStatementObserver({});

        EXPECT_EQ(static_cast<int>(inserts.size()), c.statements) << c.elements << " elements";
        EXPECT_EQ(result.stored, c.elements);
        EXPECT_EQ(rowCount(), c.elements);
        // Empties the table, as rowCount() must equal the elements of the next case alone.
        store().executeQuery("DELETE FROM question");
    }
}

TEST_F(QuestionDownloadTest, AnswerIsTheFirstChoiceEqualToTheCorrectAnswer) {
    // Choices 2 and 3 are both "same", and the lower number is stored. In the third question "D"
    // differs from "d" by case, which counts as no match.
    ServerQuestion twoAndThree{"1", "Q", "a", "same", "same", "d", "1", "same"};
    ServerQuestion fourth{"2", "Q", "a", "b", "c", "d", "1", "d"};
    ServerQuestion caseDiffers{"3", "Q", "a", "b", "c", "d", "1", "D"};
    auto result = storeDownloadedQuestions(store(), questionsReply({twoAndThree, fourth, caseDiffers}));

    EXPECT_EQ(row("1")[6], "2");
    EXPECT_EQ(row("2")[6], "4");
    // Matching no choice would make every pick wrong: not stored.
    EXPECT_TRUE(row("3").empty());
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_TRUE(logContains("Question 3 skipped"));
}

// The ID, question and choices carry quotes, SQL, a backslash, a line break and non-ASCII text.
// They must come back unchanged, and the answer must still be matched to choice 2.
TEST_F(QuestionDownloadTest, TextsAreStoredVerbatimWhateverTheyContain) {
    const std::string hostile = "'; DROP TABLE question; --";
    ServerQuestion q{"7' OR '1'='1", hostile, "It's \"quoted\"", "back\\slash", "Ünïcode – ✓", "line\nbreak", "2",
                     "back\\slash"};
    storeDownloadedQuestions(store(), questionsReply({q, simpleQuestion("8", "2")}));

    const auto stored = row(q.qid);
    ASSERT_EQ(stored.size(), 9u);
    EXPECT_EQ(stored[1], hostile);
    EXPECT_EQ(stored[2], q.choice1);
    EXPECT_EQ(stored[3], q.choice2);
    EXPECT_EQ(stored[4], q.choice3);
    EXPECT_EQ(stored[5], q.choice4);
    EXPECT_EQ(stored[6], "2");
    EXPECT_EQ(rowCount(), 2);  // the table survived
}

// Five of the seven elements are refused: a numeric ID, an absent choice4, a null question, a bare
// string and an array. Questions 1 and 5 stand at either end, so reading must go on past the bad
// ones.
TEST_F(QuestionDownloadTest, MalformedElementsAreSkippedAndTheRestStored) {
    const std::string reply = R"({"allquestions": [
        {"qid": "1", "question": "Q", "choice1": "a", "choice2": "b", "choice3": "c", "choice4": "d",
         "category_id": "1", "correct_answer": "a"},
        {"qid": 2, "question": "Q", "choice1": "a", "choice2": "b", "choice3": "c", "choice4": "d",
         "category_id": "1", "correct_answer": "a"},
        {"qid": "3", "question": "Q", "choice1": "a", "choice2": "b", "choice3": "c",
         "category_id": "1", "correct_answer": "a"},
        {"qid": "4", "question": null, "choice1": "a", "choice2": "b", "choice3": "c", "choice4": "d",
         "category_id": "1", "correct_answer": "a"},
        "not an object",
        [1, 2],
        {"qid": "5", "question": "Q", "choice1": "a", "choice2": "b", "choice3": "c", "choice4": "d",
         "category_id": "2", "correct_answer": "b"}
    ]})";
    auto result = storeDownloadedQuestions(store(), reply);

    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(result.skipped, 5);
    EXPECT_EQ(rowCount(), 2);
    EXPECT_FALSE(row("1").empty());
    EXPECT_FALSE(row("5").empty());
    EXPECT_TRUE(logContains("\"qid\" missing or not text"));
    EXPECT_TRUE(logContains("\"choice4\" missing or not text"));
    // Skipped elements do not make a download incomplete, so it is not asked for again.
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(collectedAll());
}

TEST_F(QuestionDownloadTest, AReplyWithoutAQuestionArrayStoresNothingAndAsksAgainNextTime) {
    storeDownloadedQuestions(store(), questionsReply({simpleQuestion("1", "1")}));
    // The good download above set the flag; it is cleared so that the checks below can tell
    // whether a bad reply sets it.
    engine::UserDefault::getInstance()->setBoolForKey(caucora::keys::kCollectAllQuestion, false);
    for (const char* reply : {"", "not json", "[1,2]", R"({"allquestions": {"qid": "2"}})", R"({"other": []})"}) {
        auto result = storeDownloadedQuestions(store(), reply);
        EXPECT_FALSE(result.complete) << reply;
        EXPECT_EQ(rowCount(), 1) << reply;
        EXPECT_FALSE(collectedAll()) << reply;
    }
    EXPECT_TRUE(logContains("Parser Error"));
}

// Sixty elements make two batches, 0 to 50 and 51 to 59, and the trigger refuses element 55 in the
// second. Rows 51 to 54 come before it in the same statement and must keep their old text as well.
TEST_F(QuestionDownloadTest, AFailedBatchKeepsItsOldRowsAndTheDownloadIsNotMarkedComplete) {
    struct Case {
        const char* raise;  // how the second batch (elements 51–59) fails
        int stored;
        const char* element50;
    };
    // In SQLite, ABORT undoes the failing statement alone, so the 51 rows of the first batch stay.
    // ROLLBACK ends the whole transaction and takes the first batch with it: nothing counts as
    // stored and question 50 has its old text.
    for (const Case c : {Case{"ABORT", 51, "new text"}, Case{"ROLLBACK", 0, "Question 50"}}) {
        // The trigger of the previous case is still in the table and would refuse element 55 in
        // the fresh download below.
        store().executeQuery("DROP TRIGGER IF EXISTS refuse");
        // Also puts back the original texts, since the ABORT case leaves "new text" in rows 0 to
        // 50.
        storeDownloadedQuestions(store(), questionsReply(numbered(60)));
        engine::UserDefault::getInstance()->setBoolForKey(caucora::keys::kCollectAllQuestion, false);
        // Fires on UPDATE, so the rows must already be stored: the second download then rewrites
        // them instead of adding them.
        store().executeQuery(std::string("CREATE TRIGGER refuse BEFORE UPDATE ON question WHEN NEW.idx = '55' "
                                         "BEGIN SELECT RAISE(") + c.raise + ", 'refused'); END");

        auto questions = numbered(60);
        for (auto& q : questions) q.question = "new text";
        auto result = storeDownloadedQuestions(store(), questionsReply(questions));

        EXPECT_FALSE(result.complete) << c.raise;
        EXPECT_EQ(result.stored, c.stored) << c.raise;
        EXPECT_EQ(row("50")[1], c.element50) << c.raise;
        EXPECT_EQ(row("51")[1], "Question 51") << c.raise;  // the failed batch kept its rows
        EXPECT_EQ(row("59")[1], "Question 59") << c.raise;
        EXPECT_EQ(rowCount(), 60) << c.raise;
        EXPECT_FALSE(collectedAll()) << c.raise;
    }
    EXPECT_TRUE(logContains("refused"));
}

}  // namespace
