#pragma once
// Accounts: registration (by e-mail or Facebook), login, profile, Facebook links and friends,
// passwords and their reset, the user items (wallet and SuperPacks) and the badge count.
//
// Login, sign-up and the password set start a session (see Sessions.hpp); logout and a password
// change end the player's sessions. A Facebook id cannot be checked against Facebook from this
// server, so a Facebook sign-up with an id that is already linked logs into that player only
// with proof: a live session of that player, or the same access token (compared by digest)
// that was given when the id was linked. A Facebook sign-up never takes over an e-mail account.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Content.hpp"
#include "Database.hpp"
#include "Game.hpp"
#include "GamesListCache.hpp"
#include "MailOutbox.hpp"
#include "PasswordHasher.hpp"
#include "Sessions.hpp"
#include "Users.hpp"

namespace caucora::server {

// What a new player starts with ("Caucora donates $100 Campaign Cash") and a few SuperPacks.
constexpr std::int64_t kStartingCoins = 100;
constexpr std::int64_t kStartingPacks = 3;
// Longest accepted text of a profile field, and of a password.
constexpr size_t kMaxFieldLength = 100;
constexpr size_t kMaxPasswordLength = 1024;

struct Registration {
    std::string firstName, lastName, email, password, facebookId, candidateId, deviceToken, deviceType;
    std::string city, state, country, gender, age, affilation, username, loginWith;
    std::string accessToken;  // Facebook sign-up: kept only as a digest
};

struct ProfileUpdate {
    std::string firstName, lastName, email, password, candidateId;
    std::string city, state, country, gender, age, affilation, username;
};

struct FacebookProfile {
    std::string facebookId, email, gender, firstName, lastName;
};

// A player who has just signed in, with the token of the new session.
struct SignedIn {
    User user;
    std::string sessionToken;
};

struct Friend {
    User user;
    bool available = false;
};

class Accounts {
public:
    // `lists` is told of every committed change of what games lists show of a player.
    Accounts(Database& db, SessionCache& sessions, const Content& content, const PasswordHasher& hasher,
             MailOutbox& outbox, std::string publicUrl, GamesListCache& lists);

    // `callerId`: the player whose live session the request carried, if any.
    SignedIn registerUser(const Registration& r, std::optional<std::int64_t> callerId);
    SignedIn login(const std::string& email, const std::string& password, const std::string& deviceToken,
               const std::string& deviceType);
    bool emailExists(const std::string& email);
    // A changed password ends the player's other sessions; `sessionToken` (the caller's) stays.
    User updateProfile(std::int64_t userId, const ProfileUpdate& update, const std::string& sessionToken);
    // `accessToken` is kept as a digest: the proof for a later Facebook sign-in.
    User linkFacebook(std::int64_t userId, const FacebookProfile& profile, const std::string& accessToken);
    std::vector<Friend> facebookFriends(std::int64_t userId, const std::string& facebookId,
                                        const std::string& accessToken, GameMode mode);
    // Ends every session of the player.
    void logout(std::int64_t userId, const std::string& deviceToken);
    // Ends every session of the player and starts a fresh one; returns its token.
    std::string setPassword(std::int64_t userId, const std::string& password);
    // Mails a one-time link to a page where a new password can be chosen.
    void requestPasswordReset(const std::string& email);
    // Sets the password for a link's token; false when the token is unknown or expired.
    bool resetPassword(const std::string& token, const std::string& password);
    // Adds (`add`) or takes away `count` of `item`; a count never goes below 0.
    void changeItem(std::int64_t userId, Item item, std::int64_t count, bool add);
    void resetBadge(std::int64_t userId);

    User user(std::int64_t userId);
    std::string candidateName(int candidateId) const;

private:
    User requireUser(Connection& c, std::int64_t userId);
    // Links the id (refused when another player holds it); true when it was newly linked.
    bool linkFacebookId(Connection& c, User& user, const std::string& facebookId);

    Database& db_;
    SessionCache& sessions_;
    const Content& content_;
    const PasswordHasher& hasher_;
    MailOutbox& outbox_;
    std::string publicUrl_;
    GamesListCache& lists_;
};

// Plain e-mail address check: one "@", a dot in the domain, no space or control character.
bool isPlausibleEmail(const std::string& email);

}  // namespace caucora::server
