#pragma once
// The question screen's start parameters as the map hands them over: the state being played,
// the game, the player, the category the spinner picked (0 and "" in Super Tuesday), and
// what the map drawing found out ("GAMEFINISH", "statesWon"). The saved turn state stores
// the same map, so keys and value kinds matter: texts stay texts, numbers stay integers.

#include <string>

#include "engine/Value.hpp"

namespace caucora {

class AllStatesRecord;
class CMCurrentGameData;

struct MapTurnSummary {
    int categoryNumber = 0;
    std::string categoryName;
    bool gameFinish = true;
    int statesWon = 0;
};

// Delegates nobody has won yet in the state: total − (this player's + the opponent's),
// worked out wide and clamped so that no figure the server sends can overflow.
int delegatesStillOpen(const AllStatesRecord& state);

engine::ValueMap buildQuestionStartParameters(const AllStatesRecord& currentState, const CMCurrentGameData& game,
                                              const std::string& userId, const MapTurnSummary& turn);

}  // namespace caucora
