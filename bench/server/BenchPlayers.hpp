#pragma once
// The players a load run plays as: signed up on the server before the clock starts, and
// handed to the load process in a file of "user_id token" lines.

#include <filesystem>
#include <string>
#include <vector>

#include "LoadClient.hpp"

namespace bench_server {

// A new Full Primary game against a random opponent (a bot when the match window is 0).
std::string newGameBody(const Player& p);

// Signs up `count` players named <prefix><i>@example.com on the server at `port`, a few
// connections at once, and gives each `gamesEach` games; throws when any of it fails.
std::vector<Player> signUpPlayers(int port, const std::string& prefix, int count, int gamesEach = 0);

// Writes `players` to `file` for the load process; returns the file's path.
std::string writePlayersFile(const std::filesystem::path& file, const std::vector<Player>& players);

}  // namespace bench_server
