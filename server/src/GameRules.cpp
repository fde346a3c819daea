/*
 * Applies moves to a Game held in memory and decides when it ends and who wins. A new game starts
 * with its states set up and marked as contested; after that, each move is checked first and
 * changes the game only once it has passed. The status of the states drives Full Primary:
 * currentIndex finds the contested one, and deciding it opens the next. Saving the result is left
 * to the caller.
 */
#include "GameRules.hpp"

#include <algorithm>

#include "Errors.hpp"

namespace caucora::server {

// Gives -1 for someone who is not in the game, so check the result before using it as an index.
int Game::seatOf(std::int64_t userId) const {
    if (players[0] == userId) return 0;
    if (players[1] == userId) return 1;
    return -1;
}

// In Super Tuesday every state is contested until both runs are in, so this gives 0 there; -1
// means that no state is contested.
int Game::currentIndex() const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].status == StateStatus::Contested) return static_cast<int>(i);
    }
    return -1;
}

// With two states decided the level is 3. A Super Tuesday game stays at 1 until its end decides
// all states together.
int Game::level() const {
    return 1 + static_cast<int>(std::count_if(states.begin(), states.end(),
                                              [](const GameState& s) { return s.status == StateStatus::Decided; }));
}

const std::string& Game::currentStateName() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    const int i = currentIndex();
    return i < 0 ? none : setupOf(static_cast<size_t>(i)).name;
}

namespace {

Game newGame(GameMode mode, const std::vector<CalendarState>& states, std::array<std::int64_t, 2> players,
             std::array<int, 2> candidates) {
    Game game;
    game.mode = mode;
    game.players = players;
    game.candidates = candidates;
    auto setup = std::make_shared<std::vector<StateSetup>>();
    for (const CalendarState& s : states) {
        setup->push_back({s.id, s.name, s.abbreviation, s.delegates, s.delegatesPerQuestion});
        // Holds the sum of all delegates; answerQuestion compares a player's total with half of
        // it.
        game.totalToWin += s.delegates;
    }
    // Sized before the next line moves setup away; states[i] and the i-th setup entry describe the
    // same state.
    game.states.resize(setup->size());
    game.setup = std::move(setup);
    return game;
}

Outcome byScore(int a, int b) { return a > b ? Outcome::Seat0 : (b > a ? Outcome::Seat1 : Outcome::Tie); }

void requirePlayable(const Game& game, int seat, GameMode mode) {
    if (seat != 0 && seat != 1) throw Refusal("You are not playing this game");
    if (game.mode != mode) throw Refusal("This report does not match the game mode");
    if (game.completed) throw Refusal("This game is already over");
}

}  // namespace

Game newFullPrimary(const Calendar& calendar, std::array<std::int64_t, 2> players, std::array<int, 2> candidates) {
    Game game = newGame(GameMode::FullPrimary, calendar.states, players, candidates);
    game.maxTime = kFullPrimarySecondsPerQuestion;
    game.states.front().status = StateStatus::Contested;
    return game;
}

Game newSuperTuesday(const Calendar& calendar, std::array<std::int64_t, 2> players, std::array<int, 2> candidates) {
    Game game = newGame(GameMode::SuperTuesday, calendar.superTuesdayStates(), players, candidates);
    game.maxTime = kSuperTuesdaySeconds;
    game.maxQuestions = kSuperTuesdayQuestions;
    for (GameState& s : game.states) s.status = StateStatus::Contested;
    return game;
}

AnswerOutcome answerQuestion(Game& game, int seat, bool right) {
    requirePlayable(game, seat, GameMode::FullPrimary);
    if (game.turn != seat) throw Refusal("It is your opponent's turn");
    const int index = game.currentIndex();
    if (index < 0) throw Refusal("No state is being contested");
    const auto at = static_cast<size_t>(index);
    GameState& state = game.states[at];
    AnswerOutcome outcome;
    if (!right) {
        game.turn = 1 - seat;
        return outcome;
    }
    // With 4 delegates per question and 3 still open, the answer earns 3.
    outcome.earned = std::min(game.setupOf(at).delegatesPerQuestion, game.open(at));
    state.score[static_cast<size_t>(seat)] += outcome.earned;
    game.total[static_cast<size_t>(seat)] += outcome.earned;
    if (game.open(at) <= 0) {
        outcome.stateDecided = true;
        state.status = StateStatus::Decided;
        state.result = byScore(state.score[0], state.score[1]);
        // After the last state nothing becomes contested, so currentIndex gives -1 below and ends
        // the game.
        if (static_cast<size_t>(index) + 1 < game.states.size()) {
            GameState& next = game.states[static_cast<size_t>(index) + 1];
            next.status = StateStatus::Contested;
        }
    }
    // Only the answering seat's total has changed, so only that seat is tested. With 101 delegates
    // in total the integer half is 50.
    const bool reachedHalf = game.total[static_cast<size_t>(seat)] >= game.totalToWin / 2;
    if (reachedHalf || game.currentIndex() < 0) {
        outcome.gameOver = true;
        game.completed = true;
        game.winner = reachedHalf ? (seat == 0 ? Outcome::Seat0 : Outcome::Seat1) : byScore(game.total[0], game.total[1]);
        // The state still open when the nomination is reached stays as it was played.
    }
    return outcome;
}

void playRun(Game& game, int seat, int right, int secondsUsed) {
    requirePlayable(game, seat, GameMode::SuperTuesday);
    const auto s = static_cast<size_t>(seat);
    if (game.played[s]) throw Refusal("You have already played this Super Tuesday");
    if (right < 0 || right > game.maxQuestions) throw Refusal("The number of right answers is out of range");
    if (secondsUsed < 0 || secondsUsed > game.maxTime) throw Refusal("The time used is out of range");
    game.played[s] = true;
    game.total[s] = right;
    game.time[s] = secondsUsed;
    if (game.firstFinisher < 0) game.firstFinisher = seat;
    // A run is not split by state: each state gets the run's whole count and time.
    for (GameState& state : game.states) {
        state.score[s] = right;
        state.time[s] = secondsUsed;
    }
    if (!game.played[0] || !game.played[1]) return;
    Outcome winner = byScore(game.total[0], game.total[1]);
    if (winner == Outcome::Tie) {
        // With 18 right each and times of 400 and 410 seconds, seat 0 wins; at 400 each,
        // firstFinisher decides, so no tie is left.
        if (game.time[0] != game.time[1]) {
            winner = game.time[0] < game.time[1] ? Outcome::Seat0 : Outcome::Seat1;
        } else {
            winner = game.firstFinisher == 0 ? Outcome::Seat0 : Outcome::Seat1;
        }
    }
    game.winner = winner;
    game.completed = true;
    for (GameState& state : game.states) {
        state.status = StateStatus::Decided;
        state.result = winner;
    }
}

// Works in both modes and on either player's turn; states and totals stay as they were played.
void concede(Game& game, int seat) {
    if (seat != 0 && seat != 1) throw Refusal("You are not playing this game");
    if (game.completed) throw Refusal("This game is already over");
    game.completed = true;
    game.winner = seat == 0 ? Outcome::Seat1 : Outcome::Seat0;
}

}  // namespace caucora::server
