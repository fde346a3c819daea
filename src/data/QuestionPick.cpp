#include "data/QuestionPick.hpp"

#include "data/CMSql.hpp"
#include "data/QuestionSchema.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Value.hpp"

namespace caucora {
namespace {

// The choice is made over the (category, flag) index alone: count the unasked questions, draw
// one of them with the shared generator, and read only that row.
const std::string kCountUnaskedSql = "SELECT COUNT(*) FROM question WHERE category = ? AND flag = 0";
const std::string kPickSql = std::string("SELECT ") + schema::kQuestionColumns +
                             " FROM question WHERE rowid = (SELECT rowid FROM question"
                             " WHERE category = ? AND flag = 0 LIMIT 1 OFFSET ?)";
const std::string kMarkAskedSql = "UPDATE question SET flag = 1 WHERE idx = ?";
const std::string kNewCycleSql = "UPDATE question SET flag = 0 WHERE category = ?";

std::string column(const CMSql& store, int index) { return store.fetchRowData(index).value_or(std::string()); }

long long countUnasked(CMSql& store, const std::string& category) {
    const auto rows = store.queryRows(kCountUnaskedSql, {category});
    if (rows.empty() || rows.front().empty()) return 0;
    return engine::leadingLong(rows.front().front().value_or("0"));
}

}  // namespace

engine::RefPtr<CMQuestion> pickQuestion(CMSql& store, const std::string& category) {
    store.resetSt();
    long long unasked = countUnasked(store, category);
    if (unasked == 0) {
        // Every question of the category was asked: a new cycle starts.
        store.executeQuery(kNewCycleSql, {category});
        unasked = countUnasked(store, category);
    }
    if (unasked > 0) {
        const long long offset = engine::randomNonNegative() % unasked;
        store.fetchRows(kPickSql, {category, offset});
        if (store.hasNext()) {
            const std::string idx = column(store, schema::kIdx);
            store.executeQuery(kMarkAskedSql, {idx});
            engine::RefPtr<CMQuestion> question = CMQuestion::create(
                engine::leadingInt(idx), column(store, schema::kQues), column(store, schema::kChoice1),
                column(store, schema::kChoice2), column(store, schema::kChoice3), column(store, schema::kChoice4),
                engine::leadingInt(column(store, schema::kAns)));
            if (!question) engine::log("Question %s has no valid answer", idx.c_str());
            return question;
        }
    }
    engine::log("No question stored for category %s", category.c_str());
    return nullptr;
}

}  // namespace caucora
