#include "engine/ProcessState.hpp"

#include <array>
#include <cassert>

#include "engine/AutoreleasePool.hpp"

namespace engine {
namespace {

// How the object of a slot goes; the object itself is in detail::slotObjects.
struct Slot {
    std::function<void()> teardown;  // runs while the object is still in the slot
    std::function<void()> free;      // runs once the slot is empty
};

std::array<Slot, kProcessSlotCount>& slots() {
    static std::array<Slot, kProcessSlotCount> all;
    return all;
}

void*& objectOf(int slot) {
    assert(slot >= 0 && slot < kProcessSlotCount);
    return detail::slotObjects[static_cast<std::size_t>(slot)];
}

}  // namespace

void ProcessState::place(int slot, void* object, std::function<void()> free, std::function<void()> teardown) {
    void*& held = objectOf(slot);
    assert(!held && "a slot holds one object at a time");
    Slot& entry = slots()[static_cast<std::size_t>(slot)];
    held = object;
    entry.free = std::move(free);
    entry.teardown = std::move(teardown);
}

void ProcessState::destroy(int slot) {
    if (!objectOf(slot)) return;
    Slot& entry = slots()[static_cast<std::size_t>(slot)];
    if (std::function<void()> teardown = std::exchange(entry.teardown, {})) teardown();
    // Emptied before freeing: a destructor that asks for its own class finds nobody.
    const std::function<void()> free = std::exchange(entry.free, {});
    objectOf(slot) = nullptr;
    if (free) free();
}

void ProcessState::reset() {
    for (int slot = 0; slot < kProcessSlotCount; ++slot) destroy(slot);
    AutoreleasePool::shared().clear();
}

}  // namespace engine
