#pragma once
// The end report of a question or game that the server has not answered yet, kept in the
// stored settings (key "PENDING_TURN_REPORT") from the moment it is sent until its reply.
//
// When the app is terminated with a report unanswered, the next start reopens the question
// screen (the visit is still open) and sends this report again, as it was, instead of the
// report of an interrupted visit: an answer given is never turned into a wrong one by a lost
// reply. With the report are kept what its reply is judged by: the turn's outcome and the
// figures the end of the question changed.
//
// A stored text that does not read back as such a report (another version, edited, cut
// short) is ignored, as if there were none.

#include <optional>
#include <string>

#include "engine/Value.hpp"

namespace caucora {

struct PendingReport {
    std::string gameId;
    engine::ValueMap report;  // the request's values, every one a text
    bool answerWrong = false;
    bool stateCompleted = false;
    bool gameFinished = false;
    int userTotalScore = 0;
    int userCurrentStateScore = 0;
    std::string correctCount;
    int timeUsed = 0;

    static constexpr const char* kStoredKey = "PENDING_TURN_REPORT";

    void store() const;
    // The stored report of `gameId`, if any.
    static std::optional<PendingReport> load(const std::string& gameId);
    static void clear();

    std::string toText() const;
    static std::optional<PendingReport> fromText(const std::string& text);
};

}  // namespace caucora
