#pragma once
// Candidate selection, for registration or a change of candidate: built from a value map (copied).

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class CandidateSelectionLayer;

class CandidateSelectionScene : public CMSceneParent {
public:
    static CandidateSelectionScene* create(const engine::ValueMap& values);
    bool init(const engine::ValueMap& values);

    const engine::ValueMap& getValues() const { return values_; }
    // Builds the screen's layer from a copy of the values the first time the scene is entered.
    void onEnter() override;
    CandidateSelectionLayer* getLayer() const { return layer_; }

private:
    engine::ValueMap values_;
    CandidateSelectionLayer* layer_ = nullptr;  // child
};

}  // namespace caucora
