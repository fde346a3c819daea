#pragma once
// The JSON bodies of the server requests, written with RapidJSON's writer member by member in
// the order the server expects. Every member is a JSON string, except the turn report's
// "correct_incorrect_stat", which is already JSON text and goes in as it is.
//
// Values come from the caller's map: a string unchanged, an integer in decimal, a boolean
// "true"/"false", an absent key "". The builder adds "appid" (always "2": this is the
// Democratic-primary edition), "device_type" ("0" on Android, "1" elsewhere) and the stored
// build and version numbers. Text is written as ASCII JSON (non-ASCII as \u escapes); bytes
// that are not UTF-8 become U+FFFD, so a body is always valid JSON.

#include <optional>
#include <string>

#include "engine/Value.hpp"

namespace caucora {

// The text a value-map key gives in a body.
std::string requestValueText(const engine::ValueMap& values, const std::string& key);

// The body of an account request (the kinds `requestForRegister` builds), or nullopt for a
// kind it does not build.
std::optional<std::string> accountRequestBody(const engine::ValueMap& values, int kind);
// The body of a game request (the kinds `requestForGame` builds), or nullopt for a kind it
// does not build. `body` is kind 14's whole body, passed through unchanged.
std::optional<std::string> gameRequestBody(const engine::ValueMap& values, const std::string& body, int kind);

// Kind 14's body: {"user_id", <item>: count, "plusminus"}, all as decimal text.
std::string userPowersBody(const std::string& userId, const std::string& item, int count, int plusminus);

}  // namespace caucora
