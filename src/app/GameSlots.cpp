/*
 * Returns the process to its starting state, destroying the singletons while the statics and the
 * seam still stand.
 */
#include "app/GameSlots.hpp"

#include "app/Config.hpp"
#include "app/ScreenSeam.hpp"
#include "app/Utility.hpp"

namespace caucora {

void resetProcessState() {
    engine::ProcessState::reset();
    Utility::resetStaticState();
    config::resetRuntimeSettings();
    installScreenSeam(nullptr);
}

}  // namespace caucora
