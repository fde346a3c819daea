#pragma once
// Reading the user record that the login and profile replies carry into the stored profile.

#include <string>

#include "engine/Value.hpp"

namespace caucora {

// Logs the user in with the reply's record: "user_id", "email", "facebook_id", the Facebook
// flag ("fb_flag" equal to 1), "candidate_id", "party_id", "first_name", "last_name", "age",
// "affilation", "gender", "username", "state", "country", "city", "candidateName". False (and
// nothing stored) when the reply is not a JSON object.
bool storeUserRecordFromReply(const std::string& json);

// The wallet and SuperPack members of the reply ("coins", "fifty_fifty", "pick_two",
// "skip_ques", "add_time"), each read as an integer; an empty map for a reply that is not an
// object.
engine::ValueMap itemsFromReply(const std::string& json);

}  // namespace caucora
