#pragma once
// The ids (SQLite rowids) of the questions not yet asked in each category's current cycle,
// kept in memory beside the question store so that a pick is one draw from a vector and two
// statements by rowid, whatever the size of the store: no count and no OFFSET scan per pick.
//
// The table stays the truth: a category's list is read from its (category, flag) index the
// first time it is needed, and every list is dropped as soon as the question table changes
// by any statement but the pick's own (a download, a new cycle), which the store learns
// through SQLite's update hook. A drawn id whose row turns out to be gone or asked (a change
// the hook does not report, such as a DELETE without WHERE) makes the pick drop the lists and
// read them again.

#include <string>
#include <unordered_map>
#include <vector>

namespace caucora {

class UnaskedQuestions {
public:
    // The list of a category, or nullptr when it has to be read from the table.
    std::vector<long long>* find(const std::string& category);
    std::vector<long long>& fill(const std::string& category, std::vector<long long> ids);
    void invalidate() {
        if (!byCategory_.empty()) byCategory_.clear();
    }

    // Removes one id drawn uniformly with the shared generator (seeded runs repeat).
    // `ids` must not be empty.
    static long long draw(std::vector<long long>& ids);

    // While one lives, changes to the question table are the pool's own and keep the lists.
    class OwnWrite {
    public:
        explicit OwnWrite(UnaskedQuestions& pool) : pool_(pool) { pool_.ownWrite_ = true; }
        ~OwnWrite() { pool_.ownWrite_ = false; }
        OwnWrite(const OwnWrite&) = delete;
        OwnWrite& operator=(const OwnWrite&) = delete;

    private:
        UnaskedQuestions& pool_;
    };
    // Told by the store of every row changed in the question table.
    void questionTableChanged() {
        if (!ownWrite_) invalidate();
    }

private:
    std::unordered_map<std::string, std::vector<long long>> byCategory_;
    bool ownWrite_ = false;
};

}  // namespace caucora
