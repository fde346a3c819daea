/*
 * Creates autoreleased responses, each built from the request it answers.
 */
#include "engine/HttpResponse.hpp"

namespace engine {

HttpResponse* HttpResponse::create(HttpRequest* request) { return createAutoreleased<HttpResponse>(request); }

}  // namespace engine
