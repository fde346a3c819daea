/*
 * Checks who keeps an object alive. A new object's first reference belongs to the autorelease
 * pool, which frame() drains, and from then on it lives only as long as a RefPtr or a parent node
 * holds it. Probe shows the moment of destruction through a flag.
 */
#include <gtest/gtest.h>

#include "engine/AutoreleasePool.hpp"
#include "engine/Director.hpp"
#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class Probe : public Node {
public:
    static Probe* create(bool* destroyed) {
        auto* probe = new Probe();
        probe->destroyed_ = destroyed;
        probe->autorelease();
        return probe;
    }
    ~Probe() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    // Points at the test's own bool, which must outlive the probe because the destructor writes
    // through it. Null means no report.
    bool* destroyed_ = nullptr;
};

class RefTest : public testing_support::EngineFixture {};

TEST_F(RefTest, AutoreleasedObjectDiesAtFrameEndUnlessRetained) {
    bool loose = false, kept = false;
    Probe::create(&loose);
    RefPtr<Probe> holder = Probe::create(&kept);
    EXPECT_FALSE(loose);
    frame();
    EXPECT_TRUE(loose);
    EXPECT_FALSE(kept);
    EXPECT_EQ(holder->getReferenceCount(), 1u);
    holder.reset();
    EXPECT_TRUE(kept);
}

TEST_F(RefTest, ParentRetainsChildrenUntilRemoved) {
    bool destroyed = false;
    RefPtr<Node> parent = Node::create();
    Probe* child = Probe::create(&destroyed);
    parent->addChild(child);
    frame();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(child->getParent(), parent.get());
    // The pool let go at frame(), so this drops the last reference and child dangles afterwards.
    child->removeFromParent();
    EXPECT_TRUE(destroyed);
}

TEST_F(RefTest, RefPtrCopiesAndMovesKeepCountsRight) {
    RefPtr<Node> a = Node::create();
    // Drains the pool's reference first, so the counts below are those of the RefPtrs alone.
    frame();
    RefPtr<Node> b = a;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    RefPtr<Node> c = std::move(b);
    // The move handed b's reference to c, so the count stays at 2 and b is empty.
    EXPECT_FALSE(b);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    c = a;  // self-aliasing assignment keeps the object alive
    EXPECT_EQ(a->getReferenceCount(), 2u);
    c.reset();
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

}  // namespace
