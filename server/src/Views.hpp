#pragma once
// The reply members that describe records, written from one player's side: the user record
// (after login, registration and profile changes), the game object that the client loads
// into its current-game model, and one row of the games list.

#include "Accounts.hpp"
#include "Games.hpp"
#include "Reply.hpp"

namespace caucora::server {

// "user_id" ... "candidateName", the wallet and SuperPacks (decimal strings) and "fb_flag"
// (a JSON number: 1 when the account is linked to Facebook).
void writeUserRecord(Reply& reply, const User& user, const std::string& candidateName);

// The game header and "all_states_record", with "user_*" for the viewer's seat.
void writeGame(Reply& reply, const GameView& view);

// The few members that say where a game stands after a report: ids, status, turn, totals.
void writeGameStanding(Reply& reply, const GameView& view);

// The game's outcome for the viewer: "1" won, "2" lost, "3" tied, "0" still open.
std::string outcomeFor(const Game& game, int seat);

void writeGameSummary(Reply& reply, const GameSummary& row);

// The whole games list reply: the envelope and "all_Games".
std::string gamesListReply(const std::vector<GameSummary>& rows);

}  // namespace caucora::server
