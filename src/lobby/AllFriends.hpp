#pragma once
// One Facebook friend who plays the game, as "/user/facebookFriendsOfUser" lists them.

#include <string>

#include "engine/Ref.hpp"

namespace caucora {

class AllFriends : public engine::Ref {
public:
    static AllFriends* create() { return engine::createAutoreleased<AllFriends>(); }
    bool init() { return true; }

#define CAUCORA_FRIEND_FIELD(Type, Name, member) \
    virtual Type get##Name() const { return member; } \
    virtual void set##Name(Type value) { member = std::move(value); }
    // Position in the reply's "FBFriends", from 0; also the tag of the friend's picture.
    CAUCORA_FRIEND_FIELD(int, Index, index_)
    CAUCORA_FRIEND_FIELD(std::string, FacebookID, facebookId_)
    CAUCORA_FRIEND_FIELD(std::string, FriendName, friendName_)
    // Friends who cannot take a new game are dimmed and cannot be chosen.
    CAUCORA_FRIEND_FIELD(bool, IsAvailForGame, isAvailForGame_)
    CAUCORA_FRIEND_FIELD(std::string, CandidateId, candidateId_)
    CAUCORA_FRIEND_FIELD(std::string, CandidateName, candidateName_)
#undef CAUCORA_FRIEND_FIELD

    AllFriends() = default;
    ~AllFriends() override = default;

private:
    int index_ = 0;
    std::string facebookId_;
    std::string friendName_;
    bool isAvailForGame_ = false;
    std::string candidateId_;
    std::string candidateName_;
};

}  // namespace caucora
