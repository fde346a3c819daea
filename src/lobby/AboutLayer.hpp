#pragma once
// The About page of the lobby (screen 5): the game's logo, the maker's logo with "Developed
// By", and the maker's web address, which opens the maker's web site through the host.

#include "app/CMSceneParent.hpp"
#include "engine/RefPtr.hpp"

namespace engine {
class LayerColor;
class Ref;
}  // namespace engine

namespace caucora {

class UIMenuLayer;

class AboutLayer : public CMLayerParent {
public:
    static constexpr int kWebAddressTag = 5628;

    static AboutLayer* create();
    bool init() override;
    void onEnter() override;

    // The lobby's frame; the page lays itself out under its top bar.
    void setTabBar(UIMenuLayer* tabBar);
    engine::LayerColor* getBackground() const { return background_; }
    void menuCallBack(engine::Ref* sender);

    AboutLayer() = default;
    ~AboutLayer() override;

private:
    void build();

    engine::LayerColor* background_ = nullptr;  // first child
    engine::RefPtr<UIMenuLayer> tabBar_;
    bool built_ = false;
};

}  // namespace caucora
