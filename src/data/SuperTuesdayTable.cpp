/*
 * Keeps the answers of one Super Tuesday game as rows in SQLite and adds them up with SQL. Nothing
 * is cached here: each call works on the store it is given. startGame has to run first, since the
 * other calls assume that the table exists and holds this game's rows alone.
 */
#include "data/SuperTuesdayTable.hpp"

#include "data/CMSql.hpp"
#include "data/QuestionSchema.hpp"
#include "engine/Value.hpp"

namespace caucora {

void SuperTuesdayTable::startGame(CMSql& store) {
    // Checked first so that a second game does not log the expected failure of the CREATE.
    const auto existing =
        store.queryRows("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'superTuesdayTable'");
    if (existing.empty()) store.executeQuery(schema::kCreateSuperTuesdayTable);
    store.executeQuery("DELETE FROM superTuesdayTable");
}

void SuperTuesdayTable::addAnswer(CMSql& store, int category, bool correct) {
    store.executeQuery("INSERT INTO superTuesdayTable (category, answer) VALUES (?, ?)",
                       {std::to_string(category), std::string(correct ? "1" : "0")});
}

std::string SuperTuesdayTable::totalCorrect(CMSql& store) {
    // SUM over no matching rows still returns one row, holding NULL, so a game without a correct
    // answer is caught by the last test below, not by rows.empty().
    const auto rows = store.queryRows("SELECT SUM(answer) FROM superTuesdayTable WHERE answer = '1'");
    if (rows.empty() || rows.front().empty() || !rows.front().front()) return "0";
    return *rows.front().front();
}

std::vector<CategoryTally> SuperTuesdayTable::perCategory(CMSql& store) {
    std::vector<CategoryTally> tallies;
    const auto rows = store.queryRows(
        "SELECT category, COUNT(*), SUM(answer) FROM superTuesdayTable GROUP BY category"
        " ORDER BY CAST(category AS INTEGER)");
    for (const auto& row : rows) {
        if (row.size() != 3) continue;
        tallies.push_back({row[0].value_or(""), engine::leadingInt(row[1].value_or("0")),
                           engine::leadingInt(row[2].value_or("0"))});
    }
    return tallies;
}

}  // namespace caucora
