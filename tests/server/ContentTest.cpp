// The content files the server ships, and how loading treats broken ones.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

#include "Content.hpp"

namespace caucora::server {
namespace {

namespace fs = std::filesystem;

// Loads the shipped content and holds it to the game's limits, then damages copies of it to see
// how loadContent reacts. BrokenContent copies the whole folder to a temporary place for each
// test, and its write replaces one file there, so the shipped files stay untouched.
TEST(ShippedContent, QuestionsCandidatesAndCalendarFollowTheGamesRules) {
    const Content c = loadContent(defaultContentFolder());
    // Categories count from 1, so the array has one extra slot and slot 0 is not checked.
    int perCategory[kCategoryCount + 1] = {};
    for (const Question& q : c.questions) ++perCategory[q.category];
    for (int category = 1; category <= kCategoryCount; ++category) {
        EXPECT_GE(perCategory[category], 40) << kCategoryNames[static_cast<size_t>(category)];
    }
    EXPECT_EQ(c.fullCalendar.totalDelegates, 538);
    EXPECT_EQ(c.fullCalendar.states.size(), 51u);
    EXPECT_LE(c.shortCalendar.states.size(), 6u);
    EXPECT_FALSE(c.fullCalendar.superTuesdayStates().empty());
    std::set<std::string> abbreviations;
    for (const CalendarState& s : c.fullCalendar.states) {
        EXPECT_GE(s.delegatesPerQuestion, 1);
        EXPECT_LE(s.delegatesPerQuestion, s.delegates);
        abbreviations.insert(s.abbreviation);
    }
    EXPECT_EQ(abbreviations.size(), 51u);
    EXPECT_EQ(c.partyId, "2");
    EXPECT_EQ(c.portraits.size(), c.candidates.size());
}

class BrokenContent : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device device;
        folder = fs::temp_directory_path() / ("caucora-content-" + std::to_string(device()));
        fs::copy(defaultContentFolder(), folder, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Opening truncates the old file, and the temporary stream closes at the end of the statement,
    // so loadContent reads the complete new text.
    void write(const char* name, const std::string& text) { std::ofstream(folder / name) << text; }

    fs::path folder;
};

TEST_F(BrokenContent, TheQuestionVersionFollowsTheBank) {
    const std::string before = loadContent(folder).questionVersion;
    // A trailing newline leaves the JSON's meaning unchanged, so the version must follow the
    // file's bytes and not the parsed questions.
    std::ofstream(folder / "questions.json", std::ios::app) << "\n";
    EXPECT_NE(loadContent(folder).questionVersion, before);
}

TEST_F(BrokenContent, IsRefusedWithTheFileNamed) {
    const std::string oneQuestion =
        R"({"questions":[{"id":"1","category":1,"question":"Q?","choices":["a","b","c","d"],"answer":"e"}]})";
    // The total says 10 delegates, but the single state has 9.
    const std::string calendar =
        R"({"total_delegates":10,"short_calendar":["1"],"states":[{"id":"1","name":"A","abbreviation":"AA","delegates":9,"delegates_per_question":1,"super_tuesday":true}]})";
    struct Case {
        const char* file;
        std::string text;
    };
    for (const Case& c : {Case{"questions.json", oneQuestion}, Case{"questions.json", "{\"questions\": 3}"},
                          Case{"calendar.json", calendar}, Case{"candidates.json", "[]"}}) {
        SCOPED_TRACE(c.text);
        // A fresh copy for each case: otherwise the broken questions.json would still be there
        // when calendar.json is tried, and the error could name the wrong file.
        TearDown();
        SetUp();
        write(c.file, c.text);
        try {
            loadContent(folder);
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace caucora::server
