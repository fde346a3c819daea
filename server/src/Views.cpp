/*
 * Writes users and games into replies under the field names the client reads. A game stores its
 * scores, candidates and times by seat, and the writers turn them into "user" and "opponent"
 * values for the viewer's seat, so the same game reads differently for its two players. The full
 * record, the short standing and the list row repeat several fields, which need to keep the same
 * meaning in each.
 */
#include "Views.hpp"

namespace caucora::server {

namespace {
// A decided state or game from the viewer's side: 1 won, 2 lost, 3 tied, 0 not decided.
int resultFor(Outcome outcome, int seat) {
    // With Seat0 as the winner, the viewer in seat 0 gets 1 and the viewer in seat 1 gets 2.
    switch (outcome) {
        case Outcome::Open: return 0;
        case Outcome::Tie: return 3;
        case Outcome::Seat0: return seat == 0 ? 1 : 2;
        case Outcome::Seat1: return seat == 1 ? 1 : 2;
    }
    // Reached only by a value outside the four cases above.
    return 0;
}
}  // namespace

void writeUserRecord(Reply& reply, const User& u, const std::string& candidateName) {
    reply.decimal("user_id", u.id)
        .member("email", u.email)
        .member("facebook_id", u.facebookId)
        .decimal("candidate_id", u.candidateId)
        .member("party_id", "2")
        .member("first_name", u.firstName)
        .member("last_name", u.lastName)
        .member("age", u.age)
        .member("affilation", u.affilation)
        .member("gender", u.gender)
        .member("username", u.username)
        .member("state", u.state)
        .member("country", u.country)
        .member("city", u.city)
        .member("candidateName", candidateName);
    // Names and counts are paired by index, so kItemNames and User::items must stay in the same
    // order.
    for (size_t i = 0; i < kItemNames.size(); ++i) reply.decimal(kItemNames[i], u.items[i]);
    // The flag is derived from the id: 1 when a Facebook id is linked, otherwise 0.
    reply.number("fb_flag", u.facebookId.empty() ? 0 : 1);
}

// The same code as in the state results, but as text, because game_result is written as a text
// member.
std::string outcomeFor(const Game& game, int seat) { return std::to_string(resultFor(game.winner, seat)); }

void writeGame(Reply& reply, const GameView& view) {
    const Game& g = view.game;
    // The seat has to be 0 or 1. It indexes the per-seat arrays, and 1 - me yields the other seat;
    // any other value would index outside the two players.
    const auto me = static_cast<size_t>(view.seat);
    const auto them = 1 - me;
    // Super Tuesday: the result bit tells the player that the opponent has played the run.
    const bool resultBit = g.mode == GameMode::SuperTuesday ? g.played[them] : g.completed;
    // A completed game is nobody's turn. In a full primary the turn names one seat, while in the
    // other modes a player may play until their own run is done, so both can have the turn at
    // once. With played = {true, false}, seat 0 gets 0 and seat 1 gets 1.
    const bool myTurn = !g.completed && (g.mode == GameMode::FullPrimary ? g.turn == view.seat : !g.played[me]);
    reply.decimal("game_id", g.id)
        .decimal("game_level", g.level())
        .member("user_username", view.players[me].username)
        .decimal("user_candidate_id", g.candidates[me])
        .decimal("UserTotalScoreForThisGame", g.total[me])
        .member("opponent_username", view.players[them].username)
        .decimal("opponent_candidate_id", g.candidates[them])
        .decimal("OpponentTotalScoreForThisGame", g.total[them])
        .decimal("TotalScoreToWin", g.totalToWin)
        .decimal("game_mode", static_cast<int>(g.mode))
        .decimal("result_bit", resultBit ? 1 : 0)
        .decimal("game_max_time", g.maxTime)
        .decimal("game_max_question", g.maxQuestions)
        .decimal("game_status", g.completed ? 1 : 0)
        .decimal("game_turn_status", myTurn ? 1 : 0)
        .member("game_result", outcomeFor(g, view.seat));
    // One entry per state, in the order of the game's own list. The name, delegates and other
    // fixed values come from the setup; status, result, scores and times come from the state
    // played.
    reply.beginArray("all_states_record");
    for (size_t i = 0; i < g.states.size(); ++i) {
        // The setup is fetched with the same index as the state below, so both describe the same
        // state.
        const StateSetup& setup = g.setupOf(i);
        const GameState& s = g.states[i];
        reply.beginObject()
            .member("state_id", setup.stateId)
            .member("state_name", setup.name)
            .member("state_abbrevation", setup.abbreviation)
            .decimal("state_status", static_cast<int>(s.status))
            .decimal("state_total_delegate", setup.delegates)
            .decimal("state_result", resultFor(s.result, view.seat))
            .decimal("user_scor_state", s.score[me])
            .decimal("oponent_score_state", s.score[them])
            .decimal("delegate_per_question", setup.delegatesPerQuestion)
            .decimal("user_time", s.time[me])
            .decimal("oponent_time", s.time[them])
            .endObject();
    }
    reply.endArray();
}

// A shorter form of writeGame() without names, candidates, limits and states. The result bit and
// the turn are worked out by the same rules there, so a change to one has to be made in both.
void writeGameStanding(Reply& reply, const GameView& view) {
    const Game& g = view.game;
    const auto me = static_cast<size_t>(view.seat);
    const auto them = 1 - me;
    // In Super Tuesday this can be 1 while game_status is still 0: the opponent has played and the
    // viewer has not. In the other modes the two are equal.
    const bool resultBit = g.mode == GameMode::SuperTuesday ? g.played[them] : g.completed;
    const bool myTurn = !g.completed && (g.mode == GameMode::FullPrimary ? g.turn == view.seat : !g.played[me]);
    reply.decimal("game_id", g.id)
        .decimal("game_mode", static_cast<int>(g.mode))
        .decimal("game_status", g.completed ? 1 : 0)
        .decimal("game_turn_status", myTurn ? 1 : 0)
        .decimal("UserTotalScoreForThisGame", g.total[me])
        .decimal("OpponentTotalScoreForThisGame", g.total[them])
        .decimal("result_bit", resultBit ? 1 : 0)
        .member("game_result", outcomeFor(g, view.seat));
}

// The row already holds its values from the viewer's side, such as myTurn and myTotal, so no seat
// is needed here. A Super Tuesday game gets an empty state name whatever the row contains. It
// writes one whole object, so the caller must have an array open.
void writeGameSummary(Reply& reply, const GameSummary& row) {
    reply.beginObject()
        .decimal("game_id", row.id)
        .decimal("game_status", row.completed ? 1 : 0)
        .decimal("game_turn_status", row.myTurn ? 1 : 0)
        .decimal("game_level", row.level)
        .member("opponent_username", row.opponentName)
        .decimal("opponent_total_delegates", row.opponentTotal)
        .decimal("fbFlagBit", row.opponentFacebookId.empty() ? 0 : 1)
        .member("fbID", row.opponentFacebookId)
        .decimal("user_total_delegates", row.myTotal)
        .member("state_name", row.mode == GameMode::SuperTuesday ? std::string() : row.stateName)
        .decimal("opponent_candidate_id", row.opponentCandidate)
        .decimal("game_mode", static_cast<int>(row.mode))
        .endObject();
}

std::string gamesListReply(const std::vector<GameSummary>& rows) {
    // A row takes some 250 bytes; one allocation instead of a doubling per size.
    Reply reply(true, rows.empty() ? "No games yet" : "Games", 64 + rows.size() * 320);
    // The array is written even without rows, so the client finds an empty all_Games next to the
    // "No games yet" message.
    reply.beginArray("all_Games");
    for (const GameSummary& row : rows) writeGameSummary(reply, row);
    reply.endArray();
    return reply.finish();
}

}  // namespace caucora::server
