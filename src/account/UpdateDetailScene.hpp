#pragma once
// The profile details form: shows the UpdateDetailLayer when entered.

#include "app/CMSceneParent.hpp"

namespace caucora {

class UpdateDetailLayer;

class UpdateDetailScene : public CMSceneParent {
public:
    static UpdateDetailScene* create();
    bool init() override;

    void onEnter() override;
    // The layer, once the scene has been entered (null after the layer handed over).
    UpdateDetailLayer* getLayer() const;

private:
    UpdateDetailLayer* layer_ = nullptr;  // a child, once entered
};

}  // namespace caucora
