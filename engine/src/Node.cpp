/*
 * Implements the scene tree: ownership and order of children, transforms, cascading colour and
 * opacity, lifecycle, timers, actions and drawing. A parent holds one reference to each child and
 * keeps children_ sorted by z order, then by arrival, and drawing relies on that order. World
 * transforms are cached and checked by version numbers, so moving a node needs no walk through its
 * descendants. Entering the running tree resumes a node's timers, actions and listeners; leaving
 * pauses them, and only cleanup removes them.
 */
#include "engine/Node.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Action.hpp"
#include "engine/ActionManager.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Renderer.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"

namespace engine {
namespace {
// Grows with each insertion and decides between siblings of equal z order.
std::uint64_t nextOrderOfArrival = 1;
// Shared by every node, so that a version names one computed transform and no other.
std::uint64_t nextWorldVersion = 1;
const AffineTransform kIdentity = AffineTransform::identity();
}  // namespace

Node::Node() = default;

Node::~Node() {
    // A node released without clean-up must not leave callbacks that point at it.
    if (Director* director = Director::getInstanceIfExists()) {
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    // A child may outlive its parent if someone else holds a reference, so its parent pointer is
    // cleared before the release.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }
EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

// ---- hierarchy ----

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

// The shorter overloads keep the z order and tag the child already has.
void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Debug builds stop here; with assertions disabled the call is ignored by the check below, and
    // the child stays where it was.
    assert(child && "addChild: null child");
    assert(!child->parent_ && "addChild: child already has a parent");
    if (!child || child->parent_ || child == this) return;
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    addChild(child, localZOrder, child->tag_);
}

void Node::insertChild(Node* child, int localZOrder) {
    // This reference is given back by detachChild or by the parent's destructor.
    child->retain();
    child->setParent(this);
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    // Finds the place after all siblings with the same or a lower z order, so the list stays
    // sorted without a full sort. Inserting z 0 into 0, 0, 5 puts the child at index 2.
    auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->localZOrder_; });
    children_.insert(at, child);
    // Always: a child moved here from a cascading parent must drop that parent's tint.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    // A child added to a running parent has missed the parent's own hooks, so it gets both at
    // once.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Sorts the siblings again, with ties in order of arrival: a node that goes from 0 to 5 and back
// to 0 returns to its old place among the zeros.
void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::stable_sort(siblings.begin(), siblings.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
}

Node* Node::getChildByTag(int tag) const {
    // Where several children share a tag, the first in drawing order is returned.
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// Climbs to the root of the tree and returns null when that root is not a Scene.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_) node = node->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    // A node that is not a direct child is ignored.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) detachChild(static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = children_[index];
    // Hooks first, while the child is still attached; they may change the children list.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The index may be stale after the hooks, so the child is looked up again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;  // a hook already removed it
    children_.erase(it);
    child->setParent(nullptr);
    // May destroy the child, so it has to be the last step.
    child->release();
}

// ---- transform ----

AffineTransform Node::getNodeToParentTransform() const {
    // The cached matrix holds until the dirty flag is set again.
    if (!localTransformDirty_) return localTransform_;
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 translate = position_;
    // Cancels the anchor shift at the end of the chain. With position (10, 10) and an anchor at
    // (50, 50), the unrotated and unscaled local origin lands on (10, 10) instead of (-40, -40).
    if (ignoreAnchorPointForPosition_) translate += anchor;
    AffineTransform transform = AffineTransform::translation(translate.x, translate.y) *
                                AffineTransform::rotationClockwise(rotation_);
    if (skewX_ != 0 || skewY_ != 0) {
        constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
        transform = transform * AffineTransform{1, std::tan(skewY_ * kRadiansPerDegree),
                                                std::tan(skewX_ * kRadiansPerDegree), 1, 0, 0};
    }
    // The rightmost factor applies first: the anchor moves to the origin, then the node is scaled,
    // skewed, rotated and moved into place. This makes the anchor the pivot.
    localTransform_ = transform * AffineTransform::scaling(scaleX_, scaleY_) * AffineTransform::translation(-anchor.x, -anchor.y);
    localTransformDirty_ = false;
    // The world transform depends on the local one: force its recomputation.
    worldParentVersion_ = ~std::uint64_t{0};
    return localTransform_;
}

// Version 0 stands for having no parent; computed transforms are numbered from 1.
Node::DrawParent Node::drawRoot() { return DrawParent{&kIdentity, 0}; }

// Recomputes only if this node changed or the parent's version differs from the one last used. If
// the parent goes from version 7 to 12, a child that stored 7 is recomputed and takes a new
// version, which makes its own children recompute when they are next asked.
const AffineTransform& Node::worldTransformUnder(DrawParent parent) const {
    if (localTransformDirty_ || worldParentVersion_ != parent.version || worldVersion_ == 0) {
        const AffineTransform local = getNodeToParentTransform();
        worldTransform_ = parent.version == 0 ? local : *parent.world * local;
        // Has to follow getNodeToParentTransform, which may overwrite this field with its mark.
        worldParentVersion_ = parent.version;
        worldVersion_ = nextWorldVersion++;
    }
    return worldTransform_;
}

// Climbs to the root and refreshes each level on the way back, so the result is right even between
// frames.
AffineTransform Node::getNodeToWorldTransform() const {
    if (!parent_) return worldTransformUnder(drawRoot());
    parent_->getNodeToWorldTransform();  // brings the ancestors' caches up to date
    return worldTransformUnder(parent_->asDrawParent());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// The box is given in the parent's coordinates.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// ---- appearance ----

bool Node::isVisibleOnScreen() const {
    // One hidden ancestor is enough to hide the node.
    for (const Node* node = this; node; node = node->parent_) {
        if (!node->visible_) return false;
    }
    return true;
}

void Node::setOpacity(std::uint8_t opacity) {
    realOpacity_ = opacity;
    // A parent that does not cascade counts as fully opaque.
    const std::uint8_t parentOpacity = parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

// Combines the node's own opacity with that of its parent: 128 under a displayed 128 gives 64.
// realOpacity_ stays untouched, so the value can be derived again whenever the parent changes.
void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    displayedOpacity_ = static_cast<std::uint8_t>(realOpacity_ * parentOpacity / 255);
    // Without cascading, the children do not depend on this value and the walk can stop.
    if (!cascadeOpacity_) return;
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    // Switching it off hands the children 255, which removes this node's share from them.
    for (Node* child : children_) child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    const Color3B parentColor = parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

// The same rule as for opacity, for each channel; white leaves the node's own colour unchanged.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = Color3B{static_cast<unsigned char>(realColor_.r * parentColor.r / 255),
                              static_cast<unsigned char>(realColor_.g * parentColor.g / 255),
                              static_cast<unsigned char>(realColor_.b * parentColor.b / 255)};
    if (!cascadeColor_) return;
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    for (Node* child : children_) child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::WHITE);
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before the children are entered: a child that a hook adds meanwhile is entered by
    // insertChild, and the running_ test below keeps it from entering twice.
    running_ = true;
    // Iterate a copy: a child's hook may add or remove siblings.
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) {
        // The copy may hold children that a sibling's hook has since removed; those are skipped.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
    // Starts what was scheduled or run while the node was outside the running tree.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Pauses rather than removes, so a node detached without clean-up carries on when it enters
    // again.
    pause();
    running_ = false;
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    // Unlike onExit this is final: the subtree's actions, timers and listeners are removed and do
    // not return on the next onEnter.
    stopAllActions();
    unscheduleAllCallbacks();
    getEventDispatcher()->removeEventListenersForTarget(this);
    const std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (const auto& child : children) child->cleanup();
}

// ---- timers ----

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.0f, key);
}

// Passes !running_ as the paused state, so a timer set up before the node is on stage waits for
// resume in onEnter.
void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    // The node stays alive for the length of each call, even when the callback removes it.
    getScheduler()->schedule(
        [this, callback = std::move(callback)](float dt) {
            RefPtr<Node> keepAlive(this);
            callback(dt);
        },
        this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // Zero repeats leave a single call after the delay.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }

void Node::scheduleUpdate() {
    getScheduler()->scheduleUpdate(
        [this](float dt) {
            RefPtr<Node> keepAlive(this);
            update(dt);
        },
        this, 0, !running_);
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

// Affects this node only; onExit reaches the descendants through their own onExit.
void Node::pause() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
    getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    // As with timers, an action given to a node outside the running tree starts paused.
    getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- drawing ----

void Node::visit(const std::function<void(Node*)>& drawNode) {
    // Skips the whole subtree, not just this node.
    if (!visible_) return;
    std::size_t i = 0;
    // children_ is sorted, so one index splits it: with z orders -1, 0 and 3, the first child
    // comes before this node and the other two after it.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(drawNode);
    if (drawNode) drawNode(this);
    for (; i < children_.size(); ++i) children_[i]->visit(drawNode);
}

// Can start at any node of the tree. Below the root, the ancestors' world transforms are refreshed
// first, because the visit takes the parent's cached one as it stands.
void Node::render(Renderer& renderer) {
    if (!parent_) {
        visit(renderer, drawRoot());
        return;
    }
    parent_->getNodeToWorldTransform();
    visit(renderer, parent_->asDrawParent());
}

void Node::visit(Renderer& renderer, DrawParent parent) {
    if (!visible_) return;
    // Must bring the world transform up to date before drawing, since the children are handed this
    // node's cached one.
    drawSelfAndChildren(renderer, worldTransformUnder(parent));
}

void Node::drawSelfAndChildren(Renderer& renderer, const AffineTransform& world) {
    // Passed to each child, whose cached transform is reused as long as this version stays the
    // same.
    const DrawParent self = asDrawParent();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, self);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, self);
}

// A plain node only groups its children; types with something to show override this.
void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
