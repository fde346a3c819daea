/*
 * Decides scores, game endings and the Super Tuesday report from plain numbers. The functions
 * share no state and can be called in any order.
 */
#include "game/TurnRules.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace caucora {

StateAnswerScore scoreStateAnswer(bool right, int stillOpen, int perQuestion) {
    if (!right) return {};
    // With 5 per question, 3 open earns 3 and completes the state, 5 open earns 5 and completes
    // it, and 8 open earns 5 and leaves it open.
    if (stillOpen < perQuestion) return {stillOpen, true};
    return {perQuestion, stillOpen == perQuestion};
}

bool isFullPrimaryGameOver(int userTotal, int totalToWin, bool gameFinish) {
    // Integer division rounds down: of 25 delegates, 12 are enough.
    return userTotal >= totalToWin / 2 || gameFinish;
}

bool opensGameWonScreen(int userTotal, int totalToWin, int opponentTotal) {
    return !(userTotal < totalToWin / 2 && userTotal < opponentTotal);
}

bool wonSuperTuesday(int correct, int timeUsed, int opponentCorrect, int opponentTime) {
    if (correct != opponentCorrect) return correct > opponentCorrect;
    return timeUsed < opponentTime;
}

// The writer places commas and colons by position, so the category written first in each pair
// becomes the member name. No tallies give "[{}]".
std::string superTuesdayStatistic(const std::vector<CategoryTally>& tallies) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    const auto text = [&writer](const std::string& value) {
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartArray();
    writer.StartObject();
    for (const CategoryTally& tally : tallies) {
        text(tally.category);
        writer.StartObject();
        writer.Key("totalquestion");
        text(std::to_string(tally.questions));
        writer.Key("totalcorrect");
        text(std::to_string(tally.correct));
        writer.Key("totalincorrect");
        text(std::to_string(tally.questions - tally.correct));
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

int superTuesdayCategory(int number) {
    // Question 7 gives 2; question 10 leaves remainder 0, which stands for category 5.
    const int remainder = number % 5;
    return remainder == 0 ? 5 : remainder;
}

}  // namespace caucora
