#pragma once
// Command-line options of caucora-server.

#include <string>
#include <vector>

#include "Server.hpp"

namespace caucora::server {

struct Options {
    ServerConfig config;
    bool help = false;
    std::string error;  // set when the arguments cannot be used
};

Options parseOptions(const std::vector<std::string>& args);
std::string usage();
// A PostgreSQL connection URL (postgresql:// or postgres://, something after it, no blanks).
bool isPostgresUrl(const std::string& url);

}  // namespace caucora::server
