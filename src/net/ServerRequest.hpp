#pragma once
// The kinds of request the game sends to its server. A kind travels with the HTTP request as
// its tag (decimal text) and comes back as the `tag` of the delegate calls.

namespace caucora {

enum ServerRequest : int {
    kRequestGetQuestions = 0,
    kRequestRegister = 1,
    kRequestLogin = 2,
    kRequestGetPartiesCandidates = 3,
    kRequestGetMyGames = 4,
    kRequestCreateGame = 5,
    kRequestPlayYourGame = 6,
    kRequestTurnChangeAfterWrongAnswer = 7,
    kRequestGameStatsByCandidateAndCategory = 9,
    kRequestUpdateFBIdBetweenLogin = 10,
    kRequestDeleteGame = 11,
    kRequestFacebookFriendsOfUser = 12,
    kRequestBadgeCountToZero = 13,
    kRequestUpdateUserPowers = 14,
    kRequestUpdateProfile = 15,
    kRequestGetLatestVersion = 16,
    kRequestUserLogout = 17,
    kRequestCheckEmailExist = 18,
    kRequestSetPassword = 19,
    kRequestResetPassword = 20,
    kRequestReplayGame = 21,
    kRequestGetMyResult = 23,
    kRequestCheckAppDetail = 24,
};

// The tag of a picture-download delivery (serverResponseComplete with an empty json).
inline constexpr int kImageDownloadedTag = 768;

// Where a picture comes from.
enum ImageType : int {
    kImageTypeFacebook = 1,   // a Facebook profile picture, named by the Facebook user id
    kImageTypeCandidate = 2,  // a candidate portrait from the game server, named by the candidate id
};

// The path of a kind under the server's base URL ("" for numbers that name no request).
const char* pathForRequest(int kind);
// Kinds that never show the waiting pop-up: 0, 3, 13, 14, 16, 24.
bool isSilentRequest(int kind);

}  // namespace caucora
