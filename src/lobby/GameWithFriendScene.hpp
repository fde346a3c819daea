#pragma once
// The Facebook-friends screen: built from a value map (copied). Scene tag 22222.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class GameWithFriendScene : public CMSceneParent {
public:
    static constexpr int kSceneTag = 22222;
    static GameWithFriendScene* create(const engine::ValueMap& values);
    bool init(const engine::ValueMap& values);

    const engine::ValueMap& getValues() const { return values_; }

private:
    engine::ValueMap values_;
};

}  // namespace caucora
