/*
 * Starts the server as a child, learns its port from the line it prints when ready, and ends it in
 * the destructor. The constructor blocks until that line has come whole, then leaves the pipe to a
 * detached thread that reads and discards the rest. pid_ is above zero only while there is a child
 * to stop and wait for.
 */
#include "ServerProcess.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "ChildProcess.hpp"

namespace server_test_support {

namespace {
// A server built with sanitizers takes a while to load its content and open its database.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kStopTimeout = std::chrono::seconds(20);
const std::string kReady = "caucora-server listening on ";
}  // namespace

ServerProcess::ServerProcess(const std::filesystem::path& dataFolder, const std::vector<std::string>& arguments) {
    // Port 0 lets the system pick a free one, so servers running side by side do not collide; the
    // number is read back from the ready line.
    std::vector<std::string> words{CAUCORA_SERVER_BINARY, "--data", dataFolder.string(), "--port", "0"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const SpawnedChild child = spawnWithOutput(std::move(words), false);
    pid_ = child.pid;
    const int output = child.output;

    // Read until the ready line; the server's log goes to standard error, which the test shows.
    std::string printed;
    // The newline must have come too: a read may end in the middle of the port, and 40123 would
    // then be taken as 401.
    const auto readyLine = [&] {
        const size_t at = printed.find(kReady);
        return at != std::string::npos && printed.find('\n', at) != std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!readyLine()) {
        // Worked out again on every turn, so output that trickles in cannot stretch the total wait
        // beyond kStartTimeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{output, POLLIN, 0};
        char buffer[256];
        const ssize_t n = left.count() > 0 && poll(&ready, 1, static_cast<int>(left.count())) > 0
                              ? read(output, buffer, sizeof buffer)
                              : -1;
        if (n <= 0) {
            // The destructor does not run for an object whose constructor throws, so the pipe and
            // the child are cleaned up here.
            close(output);
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            throw std::runtime_error("caucora-server " + std::string(n == 0 ? "exited" : "did not start in time") +
                                     "; it printed: " + printed);
        }
        printed.append(buffer, static_cast<size_t>(n));
    }
    // The pipe stays open for the process's life, so that a later line cannot fail its writes.
    std::thread([fd = output] {
        char buffer[256];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        close(fd);
    }).detach();
    const size_t at = printed.find(kReady) + kReady.size();
    // The port follows the first colon after the ready text; std::stoi stops at the newline.
    const size_t colon = printed.find(':', at);
    port_ = std::stoi(printed.substr(colon + 1));
}

ServerProcess::~ServerProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    // With WNOHANG, 0 means the child still runs; any other result ends the loop, and a child that
    // has ended is reaped by the same call.
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace server_test_support
