#include "lobby/CandidateSelectionScene.hpp"

namespace caucora {

CandidateSelectionScene* CandidateSelectionScene::create(const engine::ValueMap& values) { return engine::createAutoreleased<CandidateSelectionScene>(values); }

bool CandidateSelectionScene::init(const engine::ValueMap& values) {
    if (!CMSceneParent::init()) return false;
    values_ = values;
    return true;
}

}  // namespace caucora
