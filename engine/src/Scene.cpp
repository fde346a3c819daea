/*
 * Sets up a scene as a node of the window's size with its anchor in the middle, the anchor being
 * ignored for its position.
 */
#include "engine/Scene.hpp"

#include "engine/Director.hpp"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2{0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
