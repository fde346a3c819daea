#pragma once
// Picking the next question of a category: a question not yet asked in the current cycle of
// its category, drawn uniformly with the shared random generator (so seeded runs repeat),
// marked asked as it is picked. When every question of the category
// has been asked, the category starts a new cycle (all unasked again) and the pick is made
// from it.
//
// The picked row stays the store's current row (read by position, schema::QuestionColumn).
// A category with no stored question at all yields nullptr (logged): the caller decides what
// to do instead; the pick never waits for questions that cannot come.

#include <string>

#include "data/CMQuestion.hpp"
#include "engine/RefPtr.hpp"

namespace caucora {

class CMSql;

// `category` is the decimal category number ("1" … "5"). The store must be connected.
engine::RefPtr<CMQuestion> pickQuestion(CMSql& store, const std::string& category);

}  // namespace caucora
