#include "data/QuestionPick.hpp"

#include "data/CMSql.hpp"
#include "data/QuestionSchema.hpp"
#include "data/UnaskedQuestions.hpp"
#include "engine/Log.hpp"
#include "engine/Value.hpp"

namespace caucora {
namespace {

// The draw is made from the store's in-memory pool of unasked rowids; the table is read by
// rowid only, so a pick costs the same at a thousand questions as at a hundred thousand.
const std::string kUnaskedIdsSql = "SELECT rowid FROM question WHERE category = ? AND flag = 0";
const std::string kPickSql =
    std::string("SELECT ") + schema::kQuestionColumns + " FROM question WHERE rowid = ? AND flag = 0";
const std::string kMarkAskedSql = "UPDATE question SET flag = 1 WHERE rowid = ?";
const std::string kNewCycleSql = "UPDATE question SET flag = 0 WHERE category = ?";

std::string column(const CMSql& store, int index) { return store.fetchRowData(index).value_or(std::string()); }

std::vector<long long> unaskedIds(CMSql& store, const std::string& category) {
    std::vector<long long> ids;
    for (const SqlRow& row : store.queryRows(kUnaskedIdsSql, {category})) {
        if (!row.empty() && row.front()) ids.push_back(engine::leadingLong(*row.front()));
    }
    return ids;
}

// The category's list, read again when the pool does not hold it; a new cycle when it is empty.
std::vector<long long>& unaskedOf(CMSql& store, const std::string& category) {
    UnaskedQuestions& pool = store.unaskedQuestions();
    if (std::vector<long long>* ids = pool.find(category); ids && !ids->empty()) return *ids;
    std::vector<long long>& ids = pool.fill(category, unaskedIds(store, category));
    if (!ids.empty()) return ids;
    // Every question of the category was asked: a new cycle starts (the pool is dropped by it).
    store.executeQuery(kNewCycleSql, {category});
    return pool.fill(category, unaskedIds(store, category));
}

}  // namespace

engine::RefPtr<CMQuestion> pickQuestion(CMSql& store, const std::string& category) {
    store.resetSt();
    UnaskedQuestions& pool = store.unaskedQuestions();
    // A second round only when the pool was out of date (a row it drew is gone or asked).
    for (int round = 0; round < 2; ++round) {
        std::vector<long long>& ids = unaskedOf(store, category);
        if (ids.empty()) break;
        const long long rowid = UnaskedQuestions::draw(ids);
        store.fetchRows(kPickSql, {rowid});
        if (!store.hasNext()) {
            pool.invalidate();
            continue;
        }
        const std::string idx = column(store, schema::kIdx);
        {
            UnaskedQuestions::OwnWrite own(pool);
            store.executeQuery(kMarkAskedSql, {rowid});
        }
        engine::RefPtr<CMQuestion> question = CMQuestion::create(
            engine::leadingInt(idx), column(store, schema::kQues), column(store, schema::kChoice1),
            column(store, schema::kChoice2), column(store, schema::kChoice3), column(store, schema::kChoice4),
            engine::leadingInt(column(store, schema::kAns)));
        if (!question) engine::log("Question %s has no valid answer", idx.c_str());
        return question;
    }
    engine::log("No question stored for category %s", category.c_str());
    return nullptr;
}

}  // namespace caucora
