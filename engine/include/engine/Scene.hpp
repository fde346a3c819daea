#pragma once
// The root of what is on screen. A scene fills the visible area and ignores its anchor.

#include "engine/Node.hpp"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
