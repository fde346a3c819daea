#pragma once
// What the sign-up, registration and login screens share when they hand a new account over to
// candidate selection: the values a Facebook profile becomes, and the hand-over itself.

#include "app/HostMessage.hpp"
#include "engine/Value.hpp"

namespace engine {
class Node;
}

namespace caucora {

// The host's Facebook profile as registration values: every field the host gave, with an empty
// "Password", "City", "State" and "Country", "SelectionType" 1 and "loginwith" "1".
engine::ValueMap facebookSignUpValues(const HostParams& profile);

// Adds a candidate-selection layer built with `values` to the scene on screen, then takes
// `screen` (its children, then itself) off it. The caller keeps `screen` alive meanwhile.
void handOverToCandidateSelection(engine::Node* screen, const engine::ValueMap& values);

}  // namespace caucora
