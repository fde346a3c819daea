#include "data/QuestionDownload.hpp"

#include <array>
#include <unordered_map>

#include "app/StoredKeys.hpp"
#include "data/CMSql.hpp"
#include "engine/Log.hpp"
#include "engine/UserDefault.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

// The first batch ends at element 50, each later one 50 elements further.
constexpr int kBatchStride = 50;

constexpr std::array<const char*, 8> kMembers = {"qid",     "question", "choice1",     "choice2",
                                                 "choice3", "choice4",  "category_id", "correct_answer"};
constexpr int kParamsPerRow = 8;  // idx, ques, choice1–4, ans, category

bool closesBatch(int index, int last) { return index == last || (index > 0 && index % kBatchStride == 0); }

// A new row starts unasked; a row already stored keeps its flag.
std::string insertSql(int rows) {
    std::string sql = "INSERT INTO question (idx, ques, choice1, choice2, choice3, choice4, ans, category, flag) VALUES ";
    for (int i = 0; i < rows; ++i) sql += i == 0 ? "(?,?,?,?,?,?,?,?,0)" : ",(?,?,?,?,?,?,?,?,0)";
    sql += " ON CONFLICT(idx) DO UPDATE SET ques = excluded.ques, choice1 = excluded.choice1,"
           " choice2 = excluded.choice2, choice3 = excluded.choice3, choice4 = excluded.choice4,"
           " ans = excluded.ans, category = excluded.category";
    return sql;
}

// Appends the element's row to `params`; false (logged) when the element is not usable.
bool appendRow(const rapidjson::Value& element, int index, SqlParams& params) {
    if (!element.IsObject()) {
        engine::log("Question %d skipped: not an object", index);
        return false;
    }
    for (const char* member : kMembers) {
        if (!json::hasString(element, member)) {
            engine::log("Question %d skipped: \"%s\" missing or not text", index, member);
            return false;
        }
    }
    const std::string answer = json::readString(element, "correct_answer");
    int ans = 0;
    for (int choice = 1; choice <= 4 && ans == 0; ++choice) {
        const std::string key = "choice" + std::to_string(choice);
        if (json::readString(element, key.c_str()) == answer) ans = choice;
    }
    const std::string qid = json::readString(element, "qid");
    if (ans == 0) {
        engine::log("Question %s skipped: no choice equals its answer", qid.c_str());
        return false;
    }
    params.emplace_back(qid);
    params.emplace_back(json::readString(element, "question"));
    for (const char* choice : {"choice1", "choice2", "choice3", "choice4"}) {
        params.emplace_back(json::readString(element, choice));
    }
    params.emplace_back(static_cast<long long>(ans));
    params.emplace_back(json::readString(element, "category_id"));
    return true;
}

}  // namespace

QuestionDownloadResult storeDownloadedQuestions(CMSql& store, const std::string& replyJson) {
    QuestionDownloadResult result;
    store.resetSt();
    store.closeDataBase();
    store.makeConnection();
    store.createDefaultTable();

    rapidjson::Document document;
    const rapidjson::Value* questions = nullptr;
    if (ServerListener::readReply(replyJson, document)) questions = json::findArray(document, "allquestions");
    if (!questions) {
        engine::log("Parser Error: question reply has no \"allquestions\" array");
        return result;
    }

    // One transaction for the whole download: a commit per batch would cost more than the
    // writing itself. A batch that fails is undone alone and the others go on; a failure
    // that undoes the transaction (a full disk, say) ends the download with none of it kept.
    if (store.executeQuery("BEGIN") != CMSql::kOk) return result;
    const auto elements = questions->GetArray();
    const int last = static_cast<int>(elements.Size()) - 1;
    std::unordered_map<int, std::string> sqlByRows;  // at most three sizes in a download
    SqlParams params;
    params.reserve(static_cast<std::size_t>(kParamsPerRow * (kBatchStride + 1)));
    bool everyBatchWritten = true;
    for (int index = 0; index <= last; ++index) {
        if (!appendRow(elements[static_cast<rapidjson::SizeType>(index)], index, params)) ++result.skipped;
        if (!closesBatch(index, last) || params.empty()) continue;
        const int rows = static_cast<int>(params.size()) / kParamsPerRow;
        auto sql = sqlByRows.find(rows);
        if (sql == sqlByRows.end()) sql = sqlByRows.emplace(rows, insertSql(rows)).first;
        const bool written = store.executeQuery(sql->second, params) == CMSql::kOk;
        params.clear();
        if (written) {
            result.stored += rows;
            continue;
        }
        everyBatchWritten = false;
        if (!store.isInTransaction()) {
            result.stored = 0;
            return result;
        }
    }
    if (store.executeQuery("COMMIT") != CMSql::kOk) {
        if (store.isInTransaction()) store.executeQuery("ROLLBACK");
        result.stored = 0;
        return result;
    }

    result.complete = everyBatchWritten;
    if (everyBatchWritten) engine::UserDefault::getInstance()->setBoolForKey(keys::kCollectAllQuestion, true);
    return result;
}

}  // namespace caucora
