#include "data/SavedLastStateGame.hpp"

#include <climits>

#include "app/GameSlots.hpp"
#include "app/User.hpp"
#include "data/QuestionStartKeys.hpp"
#include "engine/RefPtr.hpp"
#include "engine/UserDefault.hpp"
#include "engine/Value.hpp"

namespace caucora {
namespace {

enum class Kind {
    Text,
    Int,
    IntAsText,  // saved as an integer, handed on as decimal text (the game totals)
};

struct SavedParameter {
    const char* parameter;
    const char* key;
    Kind kind;
};

// The start parameters that a visit saves, in the order of the stored keys.
constexpr SavedParameter kSavedParameters[] = {
    {params::kGameId, keys::kSavedGameId, Kind::Text},
    {params::kCategoryName, keys::kSavedCategoryName, Kind::Text},
    {params::kQuestionCategory, keys::kSavedCategoryId, Kind::Text},
    {params::kUserCurrentStateScore, keys::kSavedUserScore, Kind::Int},
    {params::kOpenentCurrentStateScore, keys::kSavedOponentScore, Kind::Int},
    {params::kDelegatePerQuestion, keys::kSavedDelegatePerQuestion, Kind::Int},
    {params::kDelegateRequiredToWon, keys::kSavedTotalDelegate, Kind::Int},
    {params::kStatgeName, keys::kSavedStateName, Kind::Text},
    {params::kCurrentStateId, keys::kSavedStateId, Kind::Text},
    {params::kStateAbrevation, keys::kSavedStateAbbrevation, Kind::Text},
    {params::kUserCandidate, keys::kSavedUserCandidateId, Kind::Text},
    {params::kOponentCandidate, keys::kSavedOponentCandidateId, Kind::Text},
    {params::kUserName, keys::kSavedUserName, Kind::Text},
    {params::kOponentName, keys::kSavedOponentName, Kind::Text},
    {params::kGameFinish, keys::kSavedGameCompletiton, Kind::Text},
    {params::kGameMode, keys::kSavedGameMode, Kind::Int},
    {params::kMaximumTime, keys::kSavedTimeMaximumForGame, Kind::Int},
    {params::kResultBit, keys::kSavedResultBit, Kind::Int},
    {params::kUserTotalScore, keys::kSavedUserTotalScore, Kind::IntAsText},
    {params::kOponentTotalScore, keys::kSavedOponentTotalScore, Kind::IntAsText},
    {params::kUserTotalTime, keys::kSavedUserTime, Kind::Int},
    {params::kOponentTotalTime, keys::kSavedOponentTime, Kind::Int},
};

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

}  // namespace

SavedLastStateGame* SavedLastStateGame::getInstance() {
    if (auto* found = engine::ProcessState::find<SavedLastStateGame>(kSavedLastStateGameSlot)) return found;
    SavedLastStateGame* made = engine::ProcessState::adopt(kSavedLastStateGameSlot, new SavedLastStateGame(),
                                                           [](SavedLastStateGame* gone) { gone->release(); });
    made->init();
    return made;
}

void SavedLastStateGame::destroyInstance() { engine::ProcessState::destroy(kSavedLastStateGameSlot); }

std::string SavedLastStateGame::readText(const char* key) { return store().getStringForKey(key, ""); }
int SavedLastStateGame::readInt(const char* key) {
    // A saved number beyond the int range is damaged: it reads as missing (0), not as the
    // limit, which would come back as a clock of some seventy years.
    const long long value = engine::leadingLong(store().getStringForKey(key, ""));
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}
void SavedLastStateGame::writeText(const char* key, const std::string& value) { store().setStringForKey(key, value); }
void SavedLastStateGame::writeInt(const char* key, int value) { store().setIntegerForKey(key, value); }

void SavedLastStateGame::setLastState(const engine::ValueMap& parameters) {
    // One commit for the whole turn state, and never a state half of this turn, half of the last.
    engine::UserDefault::Batch batch;
    for (const SavedParameter& saved : kSavedParameters) {
        const auto found = parameters.find(saved.parameter);
        const engine::Value value = found == parameters.end() ? engine::Value() : found->second;
        if (saved.kind == Kind::Text) {
            writeText(saved.key, value.asString());
        } else {
            writeInt(saved.key, value.asInt());
        }
    }
    writeText(keys::kSavedReportKey, "");  // a new visit: its report is a new request
}

engine::ValueMap SavedLastStateGame::getLastState() const {
    engine::ValueMap parameters;
    for (const SavedParameter& saved : kSavedParameters) {
        switch (saved.kind) {
            case Kind::Text: parameters[saved.parameter] = readText(saved.key); break;
            case Kind::Int: parameters[saved.parameter] = readInt(saved.key); break;
            case Kind::IntAsText: parameters[saved.parameter] = std::to_string(readInt(saved.key)); break;
        }
    }
    parameters[params::kUserId] = User::shared()->getUserID();
    parameters[params::kTimeDoneWhenExit] = getTimeWhenExit();
    return parameters;
}

}  // namespace caucora
