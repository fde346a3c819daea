#include "account/FacebookSignUp.hpp"

#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#if __has_include("lobby/CandidateSelectionLayer.hpp")
#include "lobby/CandidateSelectionLayer.hpp"
#define CAUCORA_HAS_SELECTION 1
#endif

namespace caucora {

engine::ValueMap facebookSignUpValues(const HostParams& profile) {
    engine::ValueMap values;
    for (const auto& [key, value] : profile) values[key] = value;
    values["Password"] = "";
    values["City"] = "";
    values["State"] = "";
    values["Country"] = "";
    values["SelectionType"] = 1;
    values["loginwith"] = "1";
    return values;
}

void handOverToCandidateSelection(engine::Node* screen, const engine::ValueMap& values) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return;
#ifdef CAUCORA_HAS_SELECTION
    if (CandidateSelectionLayer* selection = CandidateSelectionLayer::create(values)) running->addChild(selection);
#else
    (void)values;
#endif
    screen->removeAllChildren();
    screen->removeFromParent();
}

}  // namespace caucora
