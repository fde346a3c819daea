#pragma once
// Accounts: registration (by e-mail or Facebook), login, profile, Facebook links and friends,
// passwords and their reset, the user items (wallet and SuperPacks) and the badge count.
//
// The protocol names the user by id after login and carries no session token, so requests
// that act on an account trust the "user_id" they carry; a password is needed to log in only.
// A Facebook id cannot be checked against Facebook from this server; it is trusted as the host
// reports it, and a Facebook sign-up never takes over an e-mail account.

#include <cstdint>
#include <string>
#include <vector>

#include "Content.hpp"
#include "Database.hpp"
#include "Game.hpp"
#include "MailOutbox.hpp"
#include "PasswordHasher.hpp"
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
};

struct ProfileUpdate {
    std::string firstName, lastName, email, password, candidateId;
    std::string city, state, country, gender, age, affilation, username;
};

struct FacebookProfile {
    std::string facebookId, email, gender, firstName, lastName;
};

struct Friend {
    User user;
    bool available = false;
};

class Accounts {
public:
    Accounts(Database& db, const Content& content, const PasswordHasher& hasher, MailOutbox& outbox,
             std::string publicUrl);

    User registerUser(const Registration& r);
    User login(const std::string& email, const std::string& password, const std::string& deviceToken,
               const std::string& deviceType);
    bool emailExists(const std::string& email);
    User updateProfile(std::int64_t userId, const ProfileUpdate& update);
    User linkFacebook(std::int64_t userId, const FacebookProfile& profile);
    std::vector<Friend> facebookFriends(std::int64_t userId, const std::string& facebookId, GameMode mode);
    void logout(std::int64_t userId, const std::string& deviceToken);
    void setPassword(std::int64_t userId, const std::string& password);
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
    void linkFacebookId(Connection& c, User& user, const std::string& facebookId);

    Database& db_;
    const Content& content_;
    const PasswordHasher& hasher_;
    MailOutbox& outbox_;
    std::string publicUrl_;
};

// Plain e-mail address check: one "@", a dot in the domain, no space or control character.
bool isPlausibleEmail(const std::string& email);

}  // namespace caucora::server
