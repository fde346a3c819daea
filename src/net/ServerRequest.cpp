/*
 * Two lookups keyed by request kind: one gives the server path, the other tells whether the kind
 * runs without the waiting pop-up. Both take a plain int, so a number that matches no enumerator
 * is legal input and falls to the default branch. The compiler therefore cannot point out a
 * forgotten kind, and a new one has to be added here by hand.
 */
#include "net/ServerRequest.hpp"

namespace caucora {

// Returns string literals, so the pointer is never null, stays valid for the whole run and must
// not be freed.
const char* pathForRequest(int kind) {
    switch (kind) {
        case kRequestGetQuestions: return "/game/getQuestions";
        case kRequestRegister: return "/user/register";
        case kRequestLogin: return "/user/login";
        case kRequestGetPartiesCandidates: return "/user/getParties_Candidates";
        case kRequestGetMyGames: return "/game/getMyGames";
        case kRequestCreateGame: return "/game/createGame";
        case kRequestPlayYourGame: return "/game/playYourGame";
        case kRequestTurnChangeAfterWrongAnswer: return "/game/turnChange_After_WrongAnswer";
        case kRequestGameStatsByCandidateAndCategory: return "/game/gameStatsByCandidateAndCategory";
        case kRequestUpdateFBIdBetweenLogin: return "/user/updateFBIdBetweenLogin";
        case kRequestDeleteGame: return "/game/deleteGame";
        case kRequestFacebookFriendsOfUser: return "/user/facebookFriendsOfUser";
        case kRequestBadgeCountToZero: return "/game/badgeCountToZero";
        case kRequestUpdateUserPowers: return "/user/updateUserPowers";
        case kRequestUpdateProfile: return "/user/updateProfile";
        case kRequestGetLatestVersion: return "/user/getLatestVersion";
        case kRequestUserLogout: return "/user/UserLogout";
        case kRequestCheckEmailExist: return "/user/checkEmailExist";
        case kRequestSetPassword: return "/user/setPassword";
        case kRequestResetPassword: return "/user/resetPassword";
        case kRequestReplayGame: return "/game/replayGame";
        case kRequestGetMyResult: return "/game/get_my_result";
        case kRequestCheckAppDetail: return "/game/checkAppDetail";
        // The numbering has gaps: 8 and 22 have no enumerator and end here, as does
        // kImageDownloadedTag (768).
        default: return "";
    }
}

bool isSilentRequest(int kind) {
    switch (kind) {
        case kRequestGetQuestions:
        case kRequestGetPartiesCandidates:
        case kRequestBadgeCountToZero:
        case kRequestUpdateUserPowers:
        case kRequestGetLatestVersion:
        case kRequestCheckAppDetail: return true;
        // A kind is not silent until it is listed above: 13 gives true, while 5 and unknown
        // numbers give false.
        default: return false;
    }
}

}  // namespace caucora
