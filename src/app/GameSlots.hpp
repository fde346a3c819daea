#pragma once
// The game's singletons in the one owner of process state (engine/ProcessState.hpp), in the
// order they are destroyed: after the HTTP client and the director (whose scenes' exit hooks
// may still use any of these), before the engine's caches, settings and files.
//
//   User, NativeBridge  the player and the host bridge go first: nothing below calls them
//                       while it goes
//   CMSql               closes the question file (before a test's folder is removed)
//   CMCurrentGameData, SavedLastStateGame
//   ServerListener      with its statics (the request last sent); replies still on their way
//                       then reach nobody
//   SharedNode          last: it leaves whatever scene still holds it

#include "engine/ProcessState.hpp"

namespace caucora {

enum GameSlot : int {
    kUserSlot = engine::kFirstGameSlot,
    kNativeBridgeSlot,
    kCMSqlSlot,
    kCMCurrentGameDataSlot,
    kSavedLastStateGameSlot,
    kServerListenerSlot,
    kSharedNodeSlot,
    kGameSlotEnd,
};
static_assert(static_cast<int>(kGameSlotEnd) <= static_cast<int>(engine::kGameSlotsEnd), "the engine keeps room for the game's slots");

// Everything back to its state at start: every singleton, the statics of Utility, the runtime
// settings and the screens' seam. Tests call it before and after each test.
void resetProcessState();

}  // namespace caucora
