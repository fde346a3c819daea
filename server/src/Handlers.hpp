#pragma once
// The request handlers, one group per file: each function registers its group's paths.

#include "Accounts.hpp"
#include "Content.hpp"
#include "Games.hpp"
#include "Router.hpp"

namespace caucora::server {

// /user/register, login, checkEmailExist, updateProfile, updateFBIdBetweenLogin,
// facebookFriendsOfUser, UserLogout, setPassword, resetPassword, updateUserPowers.
void addAccountHandlers(Router& router, Accounts& accounts);

// /game/createGame, playYourGame, turnChange_After_WrongAnswer, deleteGame, replayGame,
// get_my_result, getMyGames, gameStatsByCandidateAndCategory, badgeCountToZero.
void addGameHandlers(Router& router, Games& games, Accounts& accounts);

// /game/getQuestions, /user/getLatestVersion, /game/checkAppDetail, /user/getParties_Candidates.
void addContentHandlers(Router& router, const Content& content);

// GET pages and pictures: candidate portraits, the app logo, the privacy-policy pages and
// the page that a password-reset mail links to (its form post counts against `limits`).
void addAssetHandlers(Router& router, const Content& content, Accounts& accounts, AttemptLimits& limits);

// "game_mode" as the protocol sends it: "1" or "2"; `fallback` when empty.
GameMode readMode(const RequestBody& body, GameMode fallback);

}  // namespace caucora::server
