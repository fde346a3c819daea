#pragma once
// One game as the server keeps it. Players sit in seats 0 (who created the game) and 1; every
// per-player figure is an array indexed by seat. Replies turn this into one player's view
// ("user_*" for the asking player, "oponent_*" for the other).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace caucora::server {

enum class GameMode { FullPrimary = 1, SuperTuesday = 2 };

// Codes as the client reads them in "state_status".
enum class StateStatus { Decided = 1, Contested = 2, NotYetOpen = 3 };

// Who took a decided state, or who won the game.
enum class Outcome { Open = -1, Seat0 = 0, Seat1 = 1, Tie = 2 };

struct GameState {
    std::string stateId;
    std::string name;
    std::string abbreviation;
    int delegates = 0;
    int delegatesPerQuestion = 0;
    StateStatus status = StateStatus::NotYetOpen;
    Outcome result = Outcome::Open;
    std::array<int, 2> score{};
    std::array<int, 2> time{};
    bool changed = false;  // set by the rules so that only touched rows are written back

    int open() const { return delegates - score[0] - score[1]; }
};

struct Game {
    std::int64_t id = 0;
    GameMode mode = GameMode::FullPrimary;
    bool completed = false;
    std::array<std::int64_t, 2> players{};
    std::array<int, 2> candidates{};
    int turn = 0;  // Full Primary: the seat that plays next
    int totalToWin = 0;
    int maxTime = 0;       // seconds per question (Full Primary) or for the whole run (Super Tuesday)
    int maxQuestions = 0;  // questions in a Super Tuesday run
    std::array<bool, 2> played{};  // Super Tuesday: the seat has played its run
    std::array<int, 2> total{};    // delegates (Full Primary) or right answers (Super Tuesday)
    std::array<int, 2> time{};     // Super Tuesday: seconds used
    Outcome winner = Outcome::Open;
    int firstFinisher = -1;  // Super Tuesday: the seat that played first
    std::vector<GameState> states;

    int seatOf(std::int64_t userId) const;  // -1 when the user does not play this game
    int currentIndex() const;                // the contested state, -1 when none
    int level() const;                       // decided states + 1
    const std::string& currentStateName() const;
};

}  // namespace caucora::server
