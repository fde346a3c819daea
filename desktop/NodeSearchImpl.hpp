/*
 * Finds the first node of a type by pre-order recursion, with the body in a header so callers can
 * instantiate it.
 */
#pragma once
// The template part of NodeSearch.hpp.

#include "engine/Node.hpp"

namespace caucora::desktop {

template <typename T>
T* findFirstOfType(engine::Node* root) {
    if (!root) return nullptr;
    if (auto* match = dynamic_cast<T*>(root)) return match;
    for (engine::Node* child : root->getChildren()) {
        if (T* found = findFirstOfType<T>(child)) return found;
    }
    return nullptr;
}

}  // namespace caucora::desktop
