#pragma once
// One state of the game being played, as the server sent it. The client never derives a
// state's status or result; it only keeps what the server says.
//
//   field                 server key               meaning
//   state id              "state_id"
//   state name            "state_name"
//   state abbrevation     "state_abbrevation"      two-letter code; also names its pictures
//   state status          "state_status"           1 completed, 2 in progress, 3 not yet open
//   state result          "state_result"           of a completed state: 1 won, 2 lost, 3 tied
//   state total delegate  "state_total_delegate"   delegates the state awards
//   user score            "user_scor_state"        this player's delegates in the state
//   oponent score         "oponent_score_state"    the opponent's delegates in the state
//   user time             "user_time"
//   oponent time          "oponent_time"
//   delegate per question "delegate_per_question"  what a correct answer earns here

#include <string>

#include "engine/Ref.hpp"

namespace caucora {

class AllStatesRecord : public engine::Ref {
public:
    static AllStatesRecord* create();
    bool init() { return true; }

#define CAUCORA_RECORD_FIELD(Type, Name, member) \
    virtual Type get##Name() const { return member; } \
    virtual void set##Name(Type value) { member = std::move(value); }
    CAUCORA_RECORD_FIELD(std::string, StateID, stateId_)
    CAUCORA_RECORD_FIELD(std::string, StateName, stateName_)
    CAUCORA_RECORD_FIELD(std::string, StateAbbrevation, stateAbbrevation_)
    CAUCORA_RECORD_FIELD(int, StateStatus, stateStatus_)
    CAUCORA_RECORD_FIELD(int, StateResult, stateResult_)
    CAUCORA_RECORD_FIELD(int, StateTotalDelegate, stateTotalDelegate_)
    CAUCORA_RECORD_FIELD(int, UserScore, userScore_)
    CAUCORA_RECORD_FIELD(int, OponentScore, oponentScore_)
    CAUCORA_RECORD_FIELD(int, UserTime, userTime_)
    CAUCORA_RECORD_FIELD(int, OponentTime, oponentTime_)
    CAUCORA_RECORD_FIELD(int, DelegatePerQuestion, delegatePerQuestion_)
#undef CAUCORA_RECORD_FIELD

    // Delegates nobody has won yet in this state.
    int getDelegatesStillOpen() const { return stateTotalDelegate_ - userScore_ - oponentScore_; }

    AllStatesRecord() = default;

private:
    std::string stateId_, stateName_, stateAbbrevation_;
    int stateStatus_ = 0;
    int stateResult_ = 0;
    int stateTotalDelegate_ = 0;
    int userScore_ = 0;
    int oponentScore_ = 0;
    int userTime_ = 0;
    int oponentTime_ = 0;
    int delegatePerQuestion_ = 0;
};

}  // namespace caucora
