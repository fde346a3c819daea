#pragma once
// The users table: people and bots. A person has an e-mail address, a Facebook id or both;
// a bot has neither and carries its accuracy. The password hash is read and written only by
// its own two functions, so no other code path handles it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Content.hpp"
#include "Database.hpp"

namespace caucora::server {

// The user items the client keeps a count of, in the order of the user record.
enum class Item { Coins, FiftyFifty, PickTwo, SkipQuestion, AddTime };
constexpr std::array<const char*, 5> kItemNames = {"coins", "fifty_fifty", "pick_two", "skip_ques", "add_time"};
// The client holds each count in an int, so a count stops there instead of growing past it.
constexpr std::int64_t kMaxItemCount = 2147483647;

struct User {
    std::int64_t id = 0;
    std::string email;
    std::string facebookId;
    std::string firstName, lastName, username, age, gender, affilation, city, state, country;
    int candidateId = 0;
    std::string deviceToken, deviceType;
    std::array<std::int64_t, 5> items{};
    std::int64_t badge = 0;
    std::optional<double> botAccuracy;  // set for bots only

    bool isBot() const { return botAccuracy.has_value(); }
};

std::optional<User> findUser(Connection& c, std::int64_t id);
std::optional<User> findUserByEmail(Connection& c, const std::string& email);
std::optional<User> findUserByFacebookId(Connection& c, const std::string& facebookId);
// Inserts and returns the new id.
std::int64_t insertUser(Connection& c, const User& user);
// Writes every field except the password hash.
void updateUser(Connection& c, const User& user);

std::optional<std::string> passwordHash(Connection& c, std::int64_t userId);
void setPasswordHash(Connection& c, std::int64_t userId, const std::string& hash);

// The digest of the Facebook access token given when the player's Facebook id was linked.
std::optional<std::string> facebookTokenHash(Connection& c, std::int64_t userId);
void setFacebookTokenHash(Connection& c, std::int64_t userId, const std::string& hash);

// Other people linked to a Facebook id, oldest first.
std::vector<User> facebookUsersExcept(Connection& c, std::int64_t userId, int limit);

// Makes sure a bot user exists for each content bot; returns their ids in content order.
std::vector<std::int64_t> ensureBots(Connection& c, const std::vector<Bot>& bots);

std::int64_t nowSeconds();

}  // namespace caucora::server
