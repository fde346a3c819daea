/*
 * Checks the registry of process-wide objects kept in numbered slots. An object is adopted
 * together with the function that frees it; destroy empties one slot and reset empties them all,
 * lowest first. An optional teardown runs while the object can still be found, the freeing
 * function only once its slot is empty. Engine singletons go with the same reset and are made
 * again on demand.
 */
#include "engine/ProcessState.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.hpp"
#include "engine/HttpClient.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::ProcessState;

struct Tracked {
    explicit Tracked(std::string n) : name(std::move(n)) {}
    std::string name;
};

class ProcessStateTest : public testing_support::EngineFixture {};

TEST_F(ProcessStateTest, ResetDestroysEverySlotLowestFirstAndLeavesThemEmpty) {
    std::vector<std::string> gone;
    const auto adopt = [&](int slot, const char* name) {
        // The slot owns the object from here on, so this function has to delete it, after taking
        // its name.
        ProcessState::adopt(slot, new Tracked(name), [&gone](Tracked* object) {
            gone.push_back(object->name);
            delete object;
        });
    };
    // Made in another order than they go.
    adopt(engine::kFirstGameSlot + 5, "third");
    adopt(engine::kFirstGameSlot + 1, "second");
    adopt(engine::kFirstGameSlot, "first");
    ProcessState::reset();
    EXPECT_EQ(gone, (std::vector<std::string>{"first", "second", "third"}));
    for (int slot = 0; slot < engine::kProcessSlotCount; ++slot) {
        EXPECT_EQ(ProcessState::find<void>(slot), nullptr) << "slot " << slot;
    }
}

TEST_F(ProcessStateTest, TeardownStillReachesTheObjectAndFreeFindsTheSlotEmpty) {
    const int slot = engine::kFirstGameSlot;
    bool reachableInTeardown = false;
    bool emptyWhenFreed = false;
    Tracked* object = new Tracked("x");
    ProcessState::adopt(
        slot, object,
        [&](Tracked* gone) {
            // Code that runs during the deletion and looks up the slot gets null and not a
            // half-destroyed object.
            emptyWhenFreed = ProcessState::find<Tracked>(slot) == nullptr;
            delete gone;
        },
        [&] { reachableInTeardown = ProcessState::find<Tracked>(slot) == object; });
    ProcessState::destroy(slot);
    EXPECT_TRUE(reachableInTeardown);
    EXPECT_TRUE(emptyWhenFreed);
    ProcessState::destroy(slot);  // an empty slot: nothing happens
}

TEST_F(ProcessStateTest, AnEngineSingletonDestroyedComesBackNew) {
    engine::Director* first = engine::Director::getInstance();
    EXPECT_EQ(engine::Director::getInstance(), first);
    engine::HttpClient::getInstance();
    ProcessState::reset();
    EXPECT_EQ(engine::Director::getInstanceIfExists(), nullptr);
    EXPECT_EQ(engine::HttpClient::getInstanceIfExists(), nullptr);
    // Only checked against null: the new director may get the old one's address, so comparing it
    // with first would show nothing.
    EXPECT_NE(engine::Director::getInstance(), nullptr);
}

}  // namespace
