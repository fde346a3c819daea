// Utility's game-data helpers: loading a server game object into the current game model, and
// mailing the question last shown to support.
#include "app/Config.hpp"
#include "app/NativeBridge.hpp"
#include "app/Utility.hpp"
#include "data/AllStatesRecord.hpp"
#include "data/CMCurrentGameData.hpp"
#include "data/SavedLastStateGame.hpp"
#include "engine/Log.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

// The keys are looked up exactly as spelled here, including "state_abbrevation", "user_scor_state"
// and "oponent_time". Correcting one on this side alone would stop that field from being found in
// the reply.
engine::RefPtr<AllStatesRecord> readStateRecord(const rapidjson::Value& element) {
    engine::RefPtr<AllStatesRecord> record = AllStatesRecord::create();
    record->setStateID(json::readString(element, "state_id"));
    record->setStateName(json::readString(element, "state_name"));
    record->setStateAbbrevation(json::readString(element, "state_abbrevation"));
    record->setStateStatus(json::readInt(element, "state_status"));
    record->setStateTotalDelegate(json::readInt(element, "state_total_delegate"));
    record->setStateResult(json::readInt(element, "state_result"));
    record->setUserScore(json::readInt(element, "user_scor_state"));
    record->setOponentScore(json::readInt(element, "oponent_score_state"));
    record->setDelegatePerQuestion(json::readInt(element, "delegate_per_question"));
    record->setUserTime(json::readInt(element, "user_time"));
    record->setOponentTime(json::readInt(element, "oponent_time"));
    return record;
}

}  // namespace

// Overwrites the shared current game with the one in the reply. An empty reply returns silently
// and an unreadable one is logged; both happen before the first setter, so the loaded game stays
// whole.
void Utility::setMapData(const std::string& replyJson) {
    if (replyJson.empty()) return;
    rapidjson::Document document;
    if (!ServerListener::readReply(replyJson, document)) {
        // Keep the game already loaded rather than half-overwrite it.
        engine::log("Parser Error: game object is not a JSON object");
        return;
    }

    // From here on nothing returns early: once the document has parsed, the scalar fields and the
    // state list are all replaced in the same call.
    CMCurrentGameData* game = CMCurrentGameData::shared();
    game->setGameId(json::readString(document, "game_id"));
    game->setGameLevel(json::readString(document, "game_level"));
    game->setUserName(json::readString(document, "user_username"));
    game->setUserCandidateID(json::readString(document, "user_candidate_id"));
    game->setUserTotalScore(json::readString(document, "UserTotalScoreForThisGame"));
    game->setOponentName(json::readString(document, "opponent_username"));
    game->setOponentCandidateID(json::readString(document, "opponent_candidate_id"));
    game->setOponentTotalScore(json::readString(document, "OpponentTotalScoreForThisGame"));
    game->setTotalScoreToWin(json::readString(document, "TotalScoreToWin"));
    game->setGameMode(json::readInt(document, "game_mode"));
    game->setResultBit(json::readInt(document, "result_bit"));
    game->setMamimumTimeForGame(json::readInt(document, "game_max_time"));
    game->setMaximumQuestionForGame(json::readInt(document, "game_max_question"));

    // Built apart from the game and handed over in one step at the end, so the previous list stays
    // in place while the new one is being read.
    StatesRecordList records;
    if (const rapidjson::Value* states = json::findArray(document, "all_states_record")) {
        records.reserve(states->Size());
        for (const auto& element : states->GetArray()) {
            // A bad element costs only itself: an array of 50 with one string in it gives 49
            // records, so positions in the list need not match positions in the reply.
            if (!element.IsObject()) {
                engine::log("State record skipped: not an object");
                continue;
            }
            records.push_back(readStateRecord(element));
        }
    } else if (json::findMember(document, "all_states_record")) {
        engine::log("Parser Error: \"all_states_record\" is not an array");
    }
    // Set even when the list is empty, as it is when the array is absent or of the wrong type.
    // Otherwise the states of the previous game would stay under the new game's id.
    game->setStatesRecord(std::move(records));
}

// Opens a mail through the native side. The text comes from SavedLastStateGame, which
// CMGameLayer::getQuestionFromDatabase fills at each pick, so it does not need the question screen
// to be alive.
void Utility::reportQuestionToServer() {
    const SavedLastStateGame* saved = SavedLastStateGame::getInstance();
    const std::string question = saved->getQuestion();
    // The c_str() pointers are used within this one full expression, so any temporary strings
    // behind them live until formatString has returned.
    const std::string body =
        question.empty() ? std::string("No Question Answered")
                         : engine::formatString("Question :- %s\nChoice 1:-%s\nChoice 2:-%s\nChoice 3:-%s\nChoice 4:-%s\n",
                                                question.c_str(), saved->getChoice1().c_str(),
                                                saved->getChoice2().c_str(), saved->getChoice3().c_str(),
                                                saved->getChoice4().c_str());
    NativeBridge::shared()->sendMessage("launchMailAppOnDevice",
                                        {{"link", config::kSupportMail}, {"subject", "Report Question"}, {"body", body}});
}

}  // namespace caucora
