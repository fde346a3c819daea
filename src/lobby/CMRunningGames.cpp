/*
 * Makes an empty, autoreleased game record for the setters to fill.
 */
#include "lobby/CMRunningGames.hpp"

namespace caucora {

CMRunningGames* CMRunningGames::create() { return engine::createAutoreleased<CMRunningGames>(); }

}  // namespace caucora
