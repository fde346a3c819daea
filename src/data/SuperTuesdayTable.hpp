#pragma once
// The scratch table of one Super Tuesday game: one row per answered question (a skipped
// question adds none) with its category and whether the answer was correct. It lives in the
// question file and is emptied when the next Super Tuesday game starts.

#include <string>
#include <vector>

namespace caucora {

class CMSql;

struct CategoryTally {
    std::string category;  // "1" … "5"
    int questions = 0;     // rows of the category
    int correct = 0;       // of which answered correctly

    bool operator==(const CategoryTally&) const = default;
};

class SuperTuesdayTable {
public:
    // Creates the table when the file lacks it, then deletes every row.
    static void startGame(CMSql& store);
    static void addAnswer(CMSql& store, int category, bool correct);
    // Correct answers in decimal; "0" when there are none (or no rows at all).
    static std::string totalCorrect(CMSql& store);
    // One tally per category that has rows, in ascending category order.
    static std::vector<CategoryTally> perCategory(CMSql& store);
};

}  // namespace caucora
