#pragma once
// The game being played: its header and one record per state, as the last game object from
// the server described it (Utility::setMapData fills it). Opening another game overwrites
// every field except the current state, which the map screen sets when it finds the state in
// progress.
//
// Records are shared by reference: the list holds a reference on each, a copy of the list
// takes its own, and a record lives until its last holder lets it go.

#include <string>
#include <vector>

#include "data/AllStatesRecord.hpp"
#include "engine/Ref.hpp"
#include "engine/RefPtr.hpp"

namespace caucora {

using StatesRecordList = std::vector<engine::RefPtr<AllStatesRecord>>;

class CMCurrentGameData : public engine::Ref {
public:
    static CMCurrentGameData* shared();
    // Forgets the singleton (tests start each case from a fresh process state).
    static void destroyInstance();

#define CAUCORA_GAME_FIELD(Type, Name, member) \
    virtual Type get##Name() const { return member; } \
    virtual void set##Name(Type value) { member = std::move(value); }
    CAUCORA_GAME_FIELD(std::string, GameId, gameId_)
    CAUCORA_GAME_FIELD(std::string, GameLevel, gameLevel_)
    CAUCORA_GAME_FIELD(std::string, UserName, userName_)
    CAUCORA_GAME_FIELD(std::string, UserCandidateID, userCandidateId_)
    CAUCORA_GAME_FIELD(std::string, UserTotalScore, userTotalScore_)
    CAUCORA_GAME_FIELD(std::string, OponentName, oponentName_)
    CAUCORA_GAME_FIELD(std::string, OponentCandidateID, oponentCandidateId_)
    CAUCORA_GAME_FIELD(std::string, OponentTotalScore, oponentTotalScore_)
#undef CAUCORA_GAME_FIELD

    // A copy of the list; it holds its own references.
    virtual StatesRecordList getStatesRecord() const { return statesRecord_; }
    // Replaces the whole list; given the list it already holds, changes nothing.
    virtual void setStatesRecord(StatesRecordList records);

#define CAUCORA_GAME_FIELD(Type, Name, member) \
    virtual Type get##Name() const { return member; } \
    virtual void set##Name(Type value) { member = std::move(value); }
    // Id of the state being played.
    CAUCORA_GAME_FIELD(std::string, CurrentState, currentState_)
    // The game's delegate total; half of it wins.
    CAUCORA_GAME_FIELD(std::string, TotalScoreToWin, totalScoreToWin_)
    // 1 Full Primary, 2 Super Tuesday.
    CAUCORA_GAME_FIELD(int, GameMode, gameMode_)
    // In Super Tuesday, non-zero when the opponent has already played.
    CAUCORA_GAME_FIELD(int, ResultBit, resultBit_)
    // Seconds per question (Full Primary) or for the whole game (Super Tuesday).
    CAUCORA_GAME_FIELD(int, MamimumTimeForGame, mamimumTimeForGame_)
    // Questions in a Super Tuesday game.
    CAUCORA_GAME_FIELD(int, MaximumQuestionForGame, maximumQuestionForGame_)
#undef CAUCORA_GAME_FIELD

    CMCurrentGameData() = default;

private:
    std::string gameId_, gameLevel_, userName_, userCandidateId_, userTotalScore_, oponentName_,
        oponentCandidateId_, oponentTotalScore_;
    StatesRecordList statesRecord_;
    std::string currentState_, totalScoreToWin_;
    int gameMode_ = 0;
    int resultBit_ = 0;
    int mamimumTimeForGame_ = 0;
    int maximumQuestionForGame_ = 0;
};

}  // namespace caucora
