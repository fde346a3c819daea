#include "ServerProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace server_test_support {

namespace {
// A server built with sanitizers takes a while to load its content and open its database.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kStopTimeout = std::chrono::seconds(20);
const std::string kReady = "caucora-server listening on ";
}  // namespace

ServerProcess::ServerProcess(const std::filesystem::path& dataFolder, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{CAUCORA_SERVER_BINARY, "--data", dataFolder.string(), "--port", "0"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        pid_ = -1;
        throw std::system_error(spawned, std::generic_category(), std::string("cannot start ") + argv[0]);
    }

    // Read until the ready line; the server's log goes to standard error, which the test shows.
    std::string printed;
    const auto readyLine = [&] {
        const size_t at = printed.find(kReady);
        return at != std::string::npos && printed.find('\n', at) != std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!readyLine()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{out[0], POLLIN, 0};
        char buffer[256];
        const ssize_t n = left.count() > 0 && poll(&ready, 1, static_cast<int>(left.count())) > 0
                              ? read(out[0], buffer, sizeof buffer)
                              : -1;
        if (n <= 0) {
            close(out[0]);
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            throw std::runtime_error("caucora-server " + std::string(n == 0 ? "exited" : "did not start in time") +
                                     "; it printed: " + printed);
        }
        printed.append(buffer, static_cast<size_t>(n));
    }
    // The pipe stays open for the process's life, so that a later line cannot fail its writes.
    std::thread([fd = out[0]] {
        char buffer[256];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        close(fd);
    }).detach();
    const size_t at = printed.find(kReady) + kReady.size();
    const size_t colon = printed.find(':', at);
    port_ = std::stoi(printed.substr(colon + 1));
}

ServerProcess::~ServerProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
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
