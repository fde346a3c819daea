/*
 * Runs the load in a second process started from the same executable. The parent passes the plan
 * as arguments and parses the line the child prints, while the child recognises its flag, runs the
 * load and exits without starting any benchmark.
 */
#include "LoadProcess.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "BlockingClient.hpp"
#include "ChildProcess.hpp"

namespace bench_server {

// Waits for one full reply on a fresh connection, and throws unless the status is 200.
void settle(int port) { BlockingClient(port).post("/user/getLatestVersion", "{\"appid\":\"2\"}"); }

LoadResult runLoadProcess(const LoadPlan& plan, const std::string& playersFile) {
    settle(plan.port);
    // On Linux this path names the running executable. The flag must come first, since
    // serveLoadClient looks for it only in argv[1].
    std::vector<std::string> words{"/proc/self/exe", "--load-client"};
    for (std::string& w : planArguments(plan, playersFile)) words.push_back(std::move(w));
    return parseResult(server_test_support::runToEnd(std::move(words), false).output);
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

int loadBenchmarkMain(int argc, char** argv) {
    // Comes first because the load client needs a descriptor for each connection.
    raiseOpenFileLimit();
    if (serveLoadClient(argc, argv)) return 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_server
