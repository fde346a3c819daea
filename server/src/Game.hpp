#pragma once
// One game as the server keeps it. Players sit in seats 0 (who created the game) and 1; every
// per-player figure is an array indexed by seat. Replies turn this into one player's view
// ("user_*" for the asking player, "oponent_*" for the other).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace caucora::server {

enum class GameMode { FullPrimary = 1, SuperTuesday = 2 };

// Codes as the client reads them in "state_status".
enum class StateStatus { Decided = 1, Contested = 2, NotYetOpen = 3 };

// Who took a decided state, or who won the game.
enum class Outcome { Open = -1, Seat0 = 0, Seat1 = 1, Tie = 2 };

// A state as the game was set up with it; it never changes, so copies of a game share it.
struct StateSetup {
    std::string stateId;
    std::string name;
    std::string abbreviation;
    int delegates = 0;
    int delegatesPerQuestion = 0;
};

// What has happened in a state so far.
struct GameState {
    StateStatus status = StateStatus::NotYetOpen;
    Outcome result = Outcome::Open;
    std::array<int, 2> score{};
    std::array<int, 2> time{};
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
    std::shared_ptr<const std::vector<StateSetup>> setup;  // one entry per state
    std::vector<GameState> states;                          // in the same order

    const StateSetup& setupOf(size_t index) const { return (*setup)[index]; }
    // Delegates of the state nobody has taken yet.
    int open(size_t index) const { return setupOf(index).delegates - states[index].score[0] - states[index].score[1]; }
    int seatOf(std::int64_t userId) const;  // -1 when the user does not play this game
    int currentIndex() const;                // the contested state, -1 when none
    int level() const;                       // decided states + 1
    const std::string& currentStateName() const;
};

}  // namespace caucora::server
