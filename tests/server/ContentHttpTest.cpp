// What the splash downloads (versions, questions, candidates, portraits) and the pages the
// client opens, as served over HTTP.

#include <map>
#include <set>

#include "ServerFixture.hpp"

namespace server_tests {
namespace {

// Requests content from a running server through the fixture's post and get helpers and checks the
// replies as a client would read them. One test tallies the question bank by category after
// matching its version; the other takes candidate ids from a reply and turns them into portrait
// paths, then tries pages and paths that must be missing.
class ContentOverHttp : public ServerTest {};

TEST_F(ContentOverHttp, QuestionsCarryTheirVersionAndFourChoicesWithTheAnswerAmongThem) {
    const Answer version = post("/user/getLatestVersion", {{"appid", "2"}, {"build_number", "1"}});
    ASSERT_TRUE(version.ok());
    const Answer q = post("/game/getQuestions", {{"appid", "2"}});
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q.text("version_number"), version.text("version_number"));
    std::map<std::string, int> perCategory;
    std::set<std::string> ids;
    for (const auto& item : q["allquestions"].GetArray()) {
        std::set<std::string> choices;
        for (const char* m : {"qid", "question", "choice1", "choice2", "choice3", "choice4", "category_id", "correct_answer"}) {
            // GetString needs a string, so a member of another type stops the test here, with its
            // name.
            ASSERT_TRUE(item[m].IsString()) << m;
        }
        // The set drops repeats: choices a, b, b, d would leave 3, not 4. The answer must then
        // equal one of them exactly.
        for (const char* m : {"choice1", "choice2", "choice3", "choice4"}) choices.insert(item[m].GetString());
        EXPECT_EQ(choices.size(), 4u) << item["qid"].GetString();
        EXPECT_EQ(choices.count(item["correct_answer"].GetString()), 1u) << item["qid"].GetString();
        EXPECT_TRUE(ids.insert(item["qid"].GetString()).second);
        ++perCategory[item["category_id"].GetString()];
    }
    // The map holds just the categories that were met, so the loop below would not notice an
    // absent one.
    ASSERT_EQ(perCategory.size(), 5u);
    for (const auto& [category, count] : perCategory) EXPECT_GE(count, 40) << category;
}

TEST_F(ContentOverHttp, EveryCandidateHasAPortraitAndThePagesAreServed) {
    const Answer c = post("/user/getParties_Candidates", {{"party_id", "2"}, {"build_number", "1"}});
    ASSERT_TRUE(c.ok());
    ASSERT_GE(c["all_candidates"].Size(), 1u);
    ASSERT_GE(c["withdraw_candidates"].Size(), 1u);
    for (const char* list : {"all_candidates", "withdraw_candidates"}) {
        for (const auto& candidate : c[list].GetArray()) {
            ASSERT_TRUE(candidate["id"].IsString());
            ASSERT_TRUE(candidate["name"].IsString());
            auto png = get(std::string("/assets/candidate_images/") + candidate["id"].GetString() + ".png");
            ASSERT_TRUE(png);
            EXPECT_EQ(png->status, 200);
            EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
            // A PNG file begins with one non-text byte and then the letters PNG, hence offset 1.
            EXPECT_EQ(png->body.substr(1, 3), "PNG");
        }
    }
    auto logo = get("/assets/app_logo/Democratic.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->status, 200);
    for (const char* page : {"/game/privacy_policy", "/game/privacy_policy_for_android"}) {
        auto r = get(page);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_NE(r->body.find("Privacy"), std::string::npos);
    }
    // An unknown id and two paths that climb out of the portrait folder, one with its slash
    // encoded as %2F, must all get 404.
    for (const char* missing : {"/assets/candidate_images/999.png", "/assets/candidate_images/..%2Fcalendar.json",
                                "/assets/candidate_images/1.png/../../questions.json"}) {
        auto r = get(missing);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << missing;
    }
}

}  // namespace
}  // namespace server_tests
