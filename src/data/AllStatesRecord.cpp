/*
 * Creates state records as autoreleased objects; a holder must retain one to keep it.
 */
#include "data/AllStatesRecord.hpp"

namespace caucora {

AllStatesRecord* AllStatesRecord::create() { return engine::createAutoreleased<AllStatesRecord>(); }

}  // namespace caucora
