#pragma once
// The tables of the server's database and their creation. Creating is idempotent, so a server
// started again on the same data folder keeps every account and game.

#include "Database.hpp"

namespace caucora::server {

void createSchema(Database& db);

}  // namespace caucora::server
