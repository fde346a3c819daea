#pragma once
// The logged-in player's profile, mirrored in memory from the stored settings.
//
// The stored settings are the truth: `getUserDetails` reloads every field from them and
// `setUserDetails` writes them and then reloads. Getters return copies.

#include <string>

#include "engine/Ref.hpp"

namespace caucora {

enum LoginStatus { kLoggedOut = 0, kLoggedIn = 1 };

class User : public engine::Ref {
public:
    static User* shared();
    // Forgets the singleton (tests start each case from a fresh process state).
    static void destroyInstance();

    virtual bool getUserLoginStatus() const { return loginStatus_; }
    virtual void setUserLoginStatus(bool status) { loginStatus_ = status; }
    virtual bool getUserLoginWithFacebook() const { return loginWithFacebook_; }
    virtual void setUserLoginWithFacebook(bool withFacebook) { loginWithFacebook_ = withFacebook; }

#define CAUCORA_USER_FIELD(Name, member) \
    virtual std::string get##Name() const { return member; } \
    virtual void set##Name(std::string value) { member = std::move(value); }
    CAUCORA_USER_FIELD(UserID, userId_)
    CAUCORA_USER_FIELD(UserEmailID, email_)
    CAUCORA_USER_FIELD(UserCandidateID, candidateId_)
    CAUCORA_USER_FIELD(UserCandidateName, candidateName_)
    CAUCORA_USER_FIELD(UserPartyID, partyId_)
    CAUCORA_USER_FIELD(UserFacebookId, facebookId_)
    CAUCORA_USER_FIELD(UserFirstName, firstName_)
    CAUCORA_USER_FIELD(UserLastName, lastName_)
    CAUCORA_USER_FIELD(UserAge, age_)
    CAUCORA_USER_FIELD(UserGender, gender_)
    CAUCORA_USER_FIELD(UserAffiliation, affiliation_)
    CAUCORA_USER_FIELD(UserName, userName_)
    CAUCORA_USER_FIELD(UserState, state_)
    CAUCORA_USER_FIELD(UserCountry, country_)
    CAUCORA_USER_FIELD(UserCity, city_)
#undef CAUCORA_USER_FIELD

    // Loads every field from the stored settings (missing strings empty, flags false).
    void getUserDetails();

    // Stores a server user record. Logging out (kLoggedOut) also empties the wallet and the
    // four SuperPacks; tutorial flags are left alone. Ends by reloading the singleton.
    void setUserDetails(LoginStatus status, std::string userId, std::string email, std::string facebookId,
                        bool withFacebook, std::string candidateId, std::string partyId, std::string firstName,
                        std::string lastName, std::string age, std::string affiliation, std::string gender,
                        std::string userName, std::string state, std::string country, std::string city,
                        std::string candidateName);

private:
    bool loginStatus_ = false;
    bool loginWithFacebook_ = false;
    std::string userId_, email_, candidateId_, candidateName_, partyId_, facebookId_, firstName_, lastName_, age_,
        gender_, affiliation_, userName_, state_, country_, city_;
};

}  // namespace caucora
