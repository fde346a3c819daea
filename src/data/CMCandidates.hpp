#pragma once
// One running candidate of the party, as the server lists them: the display name, the
// candidate id and whether the candidate can be chosen. Held by reference in
// ServerListener's `allCandidates` and `withdrawnCandidates`.

#include <string>

#include "engine/Ref.hpp"

namespace caucora {

class CMCandidates : public engine::Ref {
public:
    static CMCandidates* create();
    bool init() { return true; }

    virtual std::string getText() const { return text_; }
    virtual void setText(std::string text) { text_ = std::move(text); }
    virtual int getCID() const { return cid_; }
    virtual void setCID(int cid) { cid_ = cid; }
    virtual bool getIsAvail() const { return isAvail_; }
    virtual void setIsAvail(bool available) { isAvail_ = available; }

    // Public so that the factory can build it; use `create`.
    CMCandidates() = default;

private:
    std::string text_;
    int cid_ = 0;
    bool isAvail_ = false;
};

}  // namespace caucora
