#pragma once
// Candidate selection, for registration or a change of candidate: built from a value map (copied).

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class CandidateSelectionScene : public CMSceneParent {
public:
    static CandidateSelectionScene* create(const engine::ValueMap& values);
    bool init(const engine::ValueMap& values);

    const engine::ValueMap& getValues() const { return values_; }

private:
    engine::ValueMap values_;
};

}  // namespace caucora
