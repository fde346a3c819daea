#pragma once
// Finding the nodes of the screen on show the way a tester points at them: by the integer
// tags each screen gives its nodes, by a path of such tags, by type, and by the texts its
// labels show. Every search is depth-first in child order and counts the root itself; none
// of them changes the scene graph.

#include <initializer_list>
#include <string>
#include <vector>

namespace engine {
class Node;
class MenuItem;
}  // namespace engine

namespace caucora::desktop {

engine::Node* findByTag(engine::Node* root, int tag);
// Each tag is looked for under the node found for the tag before it, so a path such as
// {100001, 1001, 1003, 1002} tells apart two nodes that share a tag in different places.
engine::Node* findByTagPath(engine::Node* root, std::initializer_list<int> path);
// The first menu item with the tag (nodes of other kinds with that tag are passed over).
engine::MenuItem* findItem(engine::Node* root, int tag);

template <typename T>
T* findFirstOfType(engine::Node* root);

// The texts of every label under root, in search order.
std::vector<std::string> labelTexts(const engine::Node* root);
bool showsText(const engine::Node* root, const std::string& text);

}  // namespace caucora::desktop

#include "NodeSearchImpl.hpp"
