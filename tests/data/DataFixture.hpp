#pragma once
// Fixture of the local-game-data tests: the game fixture (fresh singletons, the test host)
// plus helpers to reach the question store and to build the server's question reply.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "data/CMSql.hpp"
#include "support/GameFixture.hpp"

namespace data_test {

// One element of "allquestions", as the server sends it.
struct ServerQuestion {
    std::string qid;
    std::string question;
    std::string choice1, choice2, choice3, choice4;
    std::string categoryId;
    std::string correctAnswer;
};

// A question of `category` whose answer is choice 1; texts derived from the id.
inline ServerQuestion simpleQuestion(const std::string& qid, const std::string& category) {
    return {qid, "Question " + qid, "right " + qid, "wrong a", "wrong b", "wrong c", category, "right " + qid};
}

inline std::string questionsReply(const std::vector<ServerQuestion>& questions) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("allquestions");
    writer.StartArray();
    for (const ServerQuestion& q : questions) {
        writer.StartObject();
        const std::pair<const char*, const std::string*> members[] = {
            {"qid", &q.qid},         {"question", &q.question},      {"choice1", &q.choice1},
            {"choice2", &q.choice2}, {"choice3", &q.choice3},        {"choice4", &q.choice4},
            {"category_id", &q.categoryId}, {"correct_answer", &q.correctAnswer}};
        for (const auto& [key, value] : members) {
            writer.Key(key);
            writer.String(value->c_str(), static_cast<rapidjson::SizeType>(value->size()));
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return buffer.GetString();
}

class DataFixture : public testing_support::GameFixture {
protected:
    // The store, connected, with its question table.
    static caucora::CMSql& openStore() {
        caucora::CMSql& store = *caucora::CMSql::shared();
        store.makeConnection();
        store.createDefaultTable();
        return store;
    }

    // The flag of a stored question, or -1 when it is not stored.
    static int flagOf(const std::string& qid) {
        const auto rows = caucora::CMSql::shared()->queryRows("SELECT flag FROM question WHERE idx = ?", {qid});
        return rows.empty() ? -1 : std::stoi(rows.front().front().value_or("-1"));
    }
};

}  // namespace data_test
