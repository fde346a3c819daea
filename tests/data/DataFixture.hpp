#pragma once
// Fixture of the local-game-data tests: the engine fixture plus fresh singletons of this
// subsystem, a host that records the messages sent to it, and helpers to build the server's
// question reply.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "app/Host.hpp"
#include "app/NativeBridge.hpp"
#include "app/User.hpp"
#include "data/CMCurrentGameData.hpp"
#include "data/CMSql.hpp"
#include "data/SavedLastStateGame.hpp"
#include "support/EngineFixture.hpp"

namespace data_test {

class RecordingHost : public caucora::Host {
public:
    void onMessage(const caucora::HostMessage& message) override { messages.push_back(message); }
    std::vector<caucora::HostMessage> messages;
};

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

class DataFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resetSingletons();
        caucora::NativeBridge::shared()->setHost(&host);
    }
    void TearDown() override {
        resetSingletons();  // the question file closes before its folder goes
        EngineFixture::TearDown();
    }

    static void resetSingletons() {
        caucora::CMSql::destroyInstance();
        caucora::CMCurrentGameData::destroyInstance();
        caucora::SavedLastStateGame::destroyInstance();
        caucora::User::destroyInstance();
        caucora::NativeBridge::destroyInstance();
    }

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

    RecordingHost host;
};

}  // namespace data_test
