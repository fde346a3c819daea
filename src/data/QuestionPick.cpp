#include "data/QuestionPick.hpp"

#include "data/CMSql.hpp"
#include "data/QuestionSchema.hpp"
#include "engine/Log.hpp"
#include "engine/Value.hpp"

namespace caucora {
namespace {

// The random choice runs over the (category, flag) index alone; only the chosen row is read.
const std::string kPickSql = std::string("SELECT ") + schema::kQuestionColumns +
                             " FROM question WHERE rowid = (SELECT rowid FROM question"
                             " WHERE category = ? AND flag = 0 ORDER BY RANDOM() LIMIT 1)";
const std::string kMarkAskedSql = "UPDATE question SET flag = 1 WHERE idx = ?";
const std::string kNewCycleSql = "UPDATE question SET flag = 0 WHERE category = ?";

std::string column(const CMSql& store, int index) { return store.fetchRowData(index).value_or(std::string()); }

}  // namespace

engine::RefPtr<CMQuestion> pickQuestion(CMSql& store, const std::string& category) {
    // Two rounds at most: the second runs only after a new cycle made questions unasked.
    for (int round = 0; round < 2; ++round) {
        store.resetSt();
        store.fetchRows(kPickSql, {category});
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
        if (round == 0) {
            store.executeQuery(kNewCycleSql, {category});
            if (store.changes() == 0) break;  // nothing stored in this category
        }
    }
    engine::log("No question stored for category %s", category.c_str());
    return nullptr;
}

}  // namespace caucora
