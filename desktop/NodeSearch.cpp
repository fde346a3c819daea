/*
 * Searches a node tree by tag, by tag path or for label texts. The lookups share one depth-first
 * walk that tests a node before its children and stops at the first match; the texts are gathered
 * in the same order. A null root gives null or an empty list.
 */
#include "NodeSearch.hpp"

#include "engine/Label.hpp"
#include "engine/MenuItem.hpp"

namespace caucora::desktop {
namespace {

template <typename Match>
engine::Node* depthFirst(engine::Node* root, const Match& match) {
    if (!root) return nullptr;
    if (match(root)) return root;
    for (engine::Node* child : root->getChildren()) {
        if (engine::Node* found = depthFirst(child, match)) return found;
    }
    return nullptr;
}

void collectTexts(const engine::Node* node, std::vector<std::string>& texts) {
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) texts.push_back(label->getString());
    for (const engine::Node* child : node->getChildren()) collectTexts(child, texts);
}

}  // namespace

engine::Node* findByTag(engine::Node* root, int tag) {
    return depthFirst(root, [tag](engine::Node* node) { return node->getTag() == tag; });
}

engine::Node* findByTagPath(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = root;
    for (int tag : path) {
        // The root of each step is not a match for the next tag: the path goes down.
        engine::Node* next = nullptr;
        // Each step keeps the first match and does not go back to try another. The path {5, 5}
        // needs two nested nodes tagged 5, and an empty path returns the root.
        if (node) {
            for (engine::Node* child : node->getChildren()) {
                if ((next = findByTag(child, tag))) break;
            }
        }
        node = next;
    }
    return node;
}

engine::MenuItem* findItem(engine::Node* root, int tag) {
    // The cast holds because the predicate accepts menu items alone; another node with the same
    // tag is passed over.
    return static_cast<engine::MenuItem*>(depthFirst(
        root, [tag](engine::Node* node) { return node->getTag() == tag && dynamic_cast<engine::MenuItem*>(node); }));
}

std::vector<std::string> labelTexts(const engine::Node* root) {
    std::vector<std::string> texts;
    if (root) collectTexts(root, texts);
    return texts;
}

bool showsText(const engine::Node* root, const std::string& text) {
    for (const std::string& shown : labelTexts(root)) {
        // The whole string must match, and hidden labels count too.
        if (shown == text) return true;
    }
    return false;
}

}  // namespace caucora::desktop
