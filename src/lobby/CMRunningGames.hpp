/*
 * Holds one game as plain values: a macro stamps out a getter and a setter for each private field,
 * and nothing here checks or converts what is set. A new record reads as index 0, in progress and
 * the opponent's turn, so a reader cannot tell an unset number from a real zero.
 */
#pragma once
// One game of the games list, as the server's "all_Games" array lists it.

#include <string>

#include "engine/Ref.hpp"

namespace caucora {

// "game_status": 0 in progress, 1 completed.
enum GameStatus : int { kGameStatusInProgress = 0, kGameStatusCompleted = 1 };
// "game_turn_status": 1 the player's turn, 0 the opponent's.
enum CurrentllyTurn : int { kTurnOpponent = 0, kTurnUser = 1 };

class CMRunningGames : public engine::Ref {
public:
    static CMRunningGames* create();
    bool init() { return true; }

// The getter returns by value, so a string read from a record outlives later changes to it. The
// setter takes its own copy and moves it into the member.
#define CAUCORA_GAMES_FIELD(Type, Name, member) \
    virtual Type get##Name() const { return member; } \
    virtual void set##Name(Type value) { member = std::move(value); }
    // Position in the reply's "all_Games", from 0.
    CAUCORA_GAMES_FIELD(int, Index, index_)
    CAUCORA_GAMES_FIELD(std::string, GameId, gameId_)
    CAUCORA_GAMES_FIELD(int, Gamestatus, gamestatus_)
    CAUCORA_GAMES_FIELD(int, CurrentllyTurn, currentllyTurn_)
    CAUCORA_GAMES_FIELD(std::string, CurrentLevel, currentLevel_)
    CAUCORA_GAMES_FIELD(std::string, OponentName, oponentName_)
    CAUCORA_GAMES_FIELD(int, OponentTotalScore, oponentTotalScore_)
    CAUCORA_GAMES_FIELD(int, OponetLoginWithFb, oponetLoginWithFb_)
    CAUCORA_GAMES_FIELD(std::string, OponetFbId, oponetFbId_)
    CAUCORA_GAMES_FIELD(int, UserTotalScore, userTotalScore_)
    CAUCORA_GAMES_FIELD(std::string, StateName, stateName_)
    CAUCORA_GAMES_FIELD(std::string, CandidateId, candidateId_)
    CAUCORA_GAMES_FIELD(int, GameMode, gameMode_)
#undef CAUCORA_GAMES_FIELD

    CMRunningGames() = default;
    ~CMRunningGames() override = default;

private:
    int index_ = 0;
    std::string gameId_;
    // Kept as int, not as GameStatus, so a value outside the enum is stored unchanged.
    int gamestatus_ = 0;
    int currentllyTurn_ = 0;
    std::string currentLevel_;
    std::string oponentName_;
    int oponentTotalScore_ = 0;
    int oponetLoginWithFb_ = 0;
    std::string oponetFbId_;
    int userTotalScore_ = 0;
    std::string stateName_;
    std::string candidateId_;
    int gameMode_ = 0;
};

}  // namespace caucora
