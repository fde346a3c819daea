/*
 * Creates autoreleased requests; a caller that keeps one must retain it.
 */
#include "engine/HttpRequest.hpp"

namespace engine {

HttpRequest* HttpRequest::create() { return createAutoreleased<HttpRequest>(); }

}  // namespace engine
