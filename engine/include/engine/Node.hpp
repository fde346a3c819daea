#pragma once
// The scene-graph node: a transform, a list of retained children, and the hooks through which
// the director tells a subtree that it entered or left the screen.
//
// Invariants:
//  - a node retains each of its children and knows its parent (non-owning back pointer);
//  - children are ordered by local z-order, equal z-orders in insertion order;
//  - `isRunning()` is true between onEnter and onExit: only then do its timers, actions and
//    touch listeners run;
//  - after `cleanup()` no timer, action or listener of the node runs again.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Ref.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class Action;
class Renderer;
class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // ---- hierarchy ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Called by addChild (with the new parent, before the child is inserted) and on removal
    // (with nullptr). Overrides call the base version first.
    virtual void setParent(Node* parent) {
        parent_ = parent;
        localTransformDirty_ = true;
    }
    // The scene this node is attached to, or nullptr.
    Scene* getScene() const;

    // Removing with clean-up stops the node's timers, actions and listeners for good;
    // without it the node may be added elsewhere and resumes there.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // ---- identity ----
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getLocalZOrder() const { return localZOrder_; }
    virtual void setLocalZOrder(int z);
    // Arbitrary object kept alive by the node.
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }

    // ---- transform ----
    // Every setter below marks the node's transform as changed; the world transforms of the
    // node and of everything under it are then recomputed once, when next asked for.
    virtual void setPosition(const Vec2& position) {
        position_ = position;
        localTransformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    virtual void setAnchorPoint(const Vec2& anchor) {
        anchorPoint_ = anchor;
        localTransformDirty_ = true;
    }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& size) {
        contentSize_ = size;
        localTransformDirty_ = true;  // the anchor in points moves with the size
    }
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale) { setScale(scale, scale); }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
        localTransformDirty_ = true;
    }
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    // The uniform scale; meaningful when x and y scale agree (x is returned).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees) {
        rotation_ = degrees;
        localTransformDirty_ = true;
    }
    float getRotation() const { return rotation_; }
    // Degrees: a skew in x slants vertical edges, a skew in y slants horizontal ones.
    void setSkewX(float degrees) {
        skewX_ = degrees;
        localTransformDirty_ = true;
    }
    float getSkewX() const { return skewX_; }
    void setSkewY(float degrees) {
        skewY_ = degrees;
        localTransformDirty_ = true;
    }
    float getSkewY() const { return skewY_; }
    // When ignored, the position places the node's bottom-left corner instead of its anchor
    // (layers and scenes work this way).
    void setIgnoreAnchorPointForPosition(bool ignore) {
        ignoreAnchorPointForPosition_ = ignore;
        localTransformDirty_ = true;
    }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;

    // ---- appearance ----
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isVisibleOnScreen() const;
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return realOpacity_; }
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    // With cascading on, children show their own opacity/colour multiplied by this node's.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- lifecycle hooks (derived classes call the base version first) ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every timer, action and listener of this subtree for good.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- timers ----
    using TimerCallback = std::function<void(float dt)>;
    // Calls `callback` every `interval` seconds (0: every frame), after `delay`, `repeat` + 1
    // times (REPEAT_FOREVER: until unscheduled). The key identifies the timer on this node;
    // scheduling an existing key again only updates its interval.
    static constexpr unsigned REPEAT_FOREVER = ~0u;
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls the virtual update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Pauses or resumes this node's timers, actions and listeners (not its children's).
    void pause();
    void resume();

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- drawing ----
    // Visits the subtree in drawing order (children with z < 0, this node, the rest).
    // Invisible nodes are skipped with their subtree.
    virtual void visit(const std::function<void(Node*)>& drawNode);

    // The world transform that a node is drawn under: its parent's (or, for a stencil, its
    // clipping node's) and a version number that changes whenever that transform does. The
    // root of a drawing pass is drawn under the identity, version 0.
    struct DrawParent {
        const AffineTransform* world;
        std::uint64_t version;
    };
    static DrawParent drawRoot();
    // This node's world transform, drawn under `parent`: recomputed only when the node or the
    // parent changed since the last time it was asked for.
    const AffineTransform& worldTransformUnder(DrawParent parent) const;
    // What children are drawn under: this node's world transform, as last computed.
    DrawParent asDrawParent() const { return DrawParent{&worldTransform_, worldVersion_}; }

    // Draws this subtree through `renderer`, where its ancestors place it.
    void render(Renderer& renderer);
    // Draws this subtree under `parent` in the order of the visit above. Nodes that draw their
    // children in another way (clipping, scrolling, transitions) override it.
    virtual void visit(Renderer& renderer, DrawParent parent);
    // What this node itself shows, in its own coordinates mapped by `world`. Nothing, here.
    virtual void draw(Renderer& renderer, const AffineTransform& world);

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // Public so that factories of derived classes can build them; use `create`.
    Node();
    ~Node() override;

protected:
    // Visits the children with z < 0, draws this node and visits the rest, all under `world`.
    void drawSelfAndChildren(Renderer& renderer, const AffineTransform& world);

    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);

    Node* parent_ = nullptr;            // non-owning; the parent owns us
    std::vector<Node*> children_;       // retained; sorted by (z, orderOfArrival)
    int tag_ = INVALID_TAG;
    std::string name_;
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;  // stamp taken when added, to keep equal z stable
    RefPtr<Ref> userObject_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float skewX_ = 0, skewY_ = 0;
    bool ignoreAnchorPointForPosition_ = false;

    // Cached transforms. The local one is current unless localTransformDirty_; the world one
    // is current when, besides, the parent it was computed under still has the version
    // recorded in worldParentVersion_. Versions come from one global counter, so a version is
    // never reused by another parent or another transform.
    mutable AffineTransform localTransform_;
    mutable AffineTransform worldTransform_;
    mutable std::uint64_t worldVersion_ = 0;        // changes each time worldTransform_ does
    mutable std::uint64_t worldParentVersion_ = 0;  // the parent's version it was computed under
    mutable bool localTransformDirty_ = true;

    bool visible_ = true;
    std::uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_ = Color3B::WHITE, displayedColor_ = Color3B::WHITE;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool running_ = false;
};

}  // namespace engine
