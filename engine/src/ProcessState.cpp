#include "engine/ProcessState.hpp"

#include <array>
#include <cassert>

#include "engine/AutoreleasePool.hpp"

namespace engine {
namespace {

struct Slot {
    void* object = nullptr;
    std::function<void()> teardown;  // runs while `object` is still in the slot
    std::function<void()> free;      // runs once the slot is empty
};

std::array<Slot, kProcessSlotCount>& slots() {
    static std::array<Slot, kProcessSlotCount> all;
    return all;
}

}  // namespace

void* ProcessState::objectIn(int slot) {
    assert(slot >= 0 && slot < kProcessSlotCount);
    return slots()[static_cast<std::size_t>(slot)].object;
}

void ProcessState::place(int slot, void* object, std::function<void()> free, std::function<void()> teardown) {
    assert(slot >= 0 && slot < kProcessSlotCount);
    Slot& entry = slots()[static_cast<std::size_t>(slot)];
    assert(!entry.object && "a slot holds one object at a time");
    entry.object = object;
    entry.free = std::move(free);
    entry.teardown = std::move(teardown);
}

void ProcessState::destroy(int slot) {
    assert(slot >= 0 && slot < kProcessSlotCount);
    Slot& entry = slots()[static_cast<std::size_t>(slot)];
    if (!entry.object) return;
    if (std::function<void()> teardown = std::exchange(entry.teardown, {})) teardown();
    // Emptied before freeing: a destructor that asks for its own class finds nobody.
    const std::function<void()> free = std::exchange(entry.free, {});
    entry.object = nullptr;
    if (free) free();
}

void ProcessState::reset() {
    for (int slot = 0; slot < kProcessSlotCount; ++slot) destroy(slot);
    AutoreleasePool::shared().clear();
}

}  // namespace engine
