#pragma once
// The built caucora-server running as a process of its own, for tests where several servers
// share one database: started on a free loopback port, stopped with SIGTERM when it goes.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace server_test_support {

class ServerProcess {
public:
    // Starts the server on a free loopback port with `--data dataFolder` and `arguments`, and
    // returns once it is listening. Throws with what it printed if it exits or stays silent.
    ServerProcess(const std::filesystem::path& dataFolder, const std::vector<std::string>& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace server_test_support
