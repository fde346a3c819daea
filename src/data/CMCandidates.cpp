/*
 * Creates candidate entries as autoreleased objects, which their holders must retain.
 */
#include "data/CMCandidates.hpp"

namespace caucora {

CMCandidates* CMCandidates::create() { return engine::createAutoreleased<CMCandidates>(); }

}  // namespace caucora
