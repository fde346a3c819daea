/*
 * Prepares the values for a Facebook sign-up and replaces the current screen with the candidate
 * selection layer built from them.
 */
#include "account/FacebookSignUp.hpp"

#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "lobby/CandidateSelectionLayer.hpp"

namespace caucora {

engine::ValueMap facebookSignUpValues(const HostParams& profile) {
    engine::ValueMap values;
    // Copied first, so the fixed entries below win over profile entries with the same key.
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
    // With no running scene there is nowhere to put the layer, so the old screen stays untouched.
    if (!running) return;
    if (CandidateSelectionLayer* selection = CandidateSelectionLayer::create(values)) running->addChild(selection);
    screen->removeAllChildren();
    screen->removeFromParent();
}

}  // namespace caucora
