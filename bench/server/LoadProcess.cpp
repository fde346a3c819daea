#include "LoadProcess.hpp"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "BlockingClient.hpp"

extern char** environ;

namespace bench_server {

void settle(int port) { BlockingClient(port).post("/user/getLatestVersion", "{\"appid\":\"2\"}"); }

LoadResult runLoadProcess(const LoadPlan& plan, const std::string& playersFile) {
    settle(plan.port);
    std::vector<std::string> words{"bench", "--load-client"};
    for (std::string& w : planArguments(plan, playersFile)) words.push_back(std::move(w));
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe for the load process");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (spawned != 0) throw std::runtime_error("cannot start the load process");
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return parseResult(text);
}

bool serveLoadClient(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "--load-client") return false;
    const LoadResult result = runLoad(planFromArguments(std::vector<std::string>(argv + 2, argv + argc)));
    std::printf("%s\n", formatResult(result).c_str());
    return true;
}

void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace bench_server
