// caucora-server: the reference game server. Prints one line when it is ready to answer and
// runs until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Options.hpp"
#include "Server.hpp"

int main(int argc, char** argv) {
    using namespace caucora::server;
    const Options options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "caucora-server: %s\n%s", options.error.c_str(), usage().c_str());
        return 2;
    }

    // Block the stop signals in every thread; this one waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        Server server(options.config);
        const int port = server.start();
        std::printf("caucora-server listening on %s:%d\n", options.config.host.c_str(), port);
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "caucora-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
