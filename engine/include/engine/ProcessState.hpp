#pragma once
// The one owner of the process's singletons, the engine's and the game's.
//
// Each singleton lives in a slot of its own. Its class's `getInstance()` keeps its name and
// forwards here: the object is made on first use and stays in its slot until `destroy` or
// `reset`. `reset()` empties every slot in the order the slots are declared, lowest first, so
// that what may still call another singleton while it goes is destroyed before that one, and
// leaves the process as it was at start (tests call it before and after each test).
//
// The order, and why:
//   kHttpClientSlot      first: its completions travel through the director's scheduler
//   kDirectorSlot        the scenes go next: their exit hooks may still call any singleton
//   game slots           the game's own, in the order app/GameSlots.hpp declares them
//   kSpriteFrameCacheSlot, kTextureCacheSlot
//                        frames hold textures; both find their files through FileUtils
//   kUserDefaultSlot     the stored settings, opened in the writable directory
//   kFileUtilsSlot       the writable directory and search paths, which all of the above use
//   kAudioEngineSlot     the installed audio engine (a recording one unless one is set)
//
// Destroying a slot: first its teardown runs with the object still in its slot (so that it can
// still be reached while its parts go), then the slot is emptied, then the object is freed.
// A slot made again while it is being freed gets a new object. Main thread only.

#include <array>
#include <functional>
#include <utility>

namespace engine {

enum ProcessSlot : int {
    kHttpClientSlot,
    kDirectorSlot,
    kFirstGameSlot,
    kGameSlotsEnd = kFirstGameSlot + 32,
    kSpriteFrameCacheSlot = kGameSlotsEnd,
    kTextureCacheSlot,
    kUserDefaultSlot,
    kFileUtilsSlot,
    kAudioEngineSlot,
    kProcessSlotCount,
};

namespace detail {
// The object of each slot, read on every getInstance(): kept apart from how each goes.
inline std::array<void*, kProcessSlotCount> slotObjects{};
}  // namespace detail

class ProcessState {
public:
    // The object in `slot`, or nullptr when there is none.
    template <class T>
    static T* find(int slot) {
        return static_cast<T*>(detail::slotObjects[static_cast<std::size_t>(slot)]);
    }

    // Puts `object` into the empty `slot`; `free` destroys it, and `teardown` (optional)
    // runs before, while the object is still in its slot. Returns `object`.
    template <class T, class Free>
    static T* adopt(int slot, T* object, Free free, std::function<void()> teardown = {}) {
        place(slot, object, [object, free = std::move(free)] { free(object); }, std::move(teardown));
        return object;
    }

    // The object in `slot`, made by `create` (returning T*) on first use and freed by `free`.
    template <class T, class Create, class Free>
    static T* instance(int slot, Create create, Free free) {
        if (T* found = find<T>(slot)) return found;
        return adopt(slot, create(), std::move(free));
    }

    // Destroys the object of `slot` now, if there is one.
    static void destroy(int slot);
    // Destroys every object, lowest slot first, and drains the autorelease pool.
    static void reset();

private:
    static void place(int slot, void* object, std::function<void()> free, std::function<void()> teardown);
};

}  // namespace engine
