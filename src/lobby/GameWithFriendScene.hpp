#pragma once
// The Facebook-friends screen: built from a value map (copied). Scene tag kSceneTag.

#include "app/CMSceneParent.hpp"
#include "app/SceneTags.hpp"
#include "engine/Value.hpp"

namespace caucora {

class GameWithFriendLayer;

class GameWithFriendScene : public CMSceneParent {
public:
    static constexpr int kSceneTag = kFriendsSceneTag;
    static GameWithFriendScene* create(const engine::ValueMap& values);
    bool init(const engine::ValueMap& values);

    const engine::ValueMap& getValues() const { return values_; }
    // Builds the screen's layer from the values the first time the scene is entered.
    void onEnter() override;
    GameWithFriendLayer* getLayer() const { return layer_; }

private:
    engine::ValueMap values_;
    GameWithFriendLayer* layer_ = nullptr;  // child
};

}  // namespace caucora
