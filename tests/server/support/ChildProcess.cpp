/*
 * Starts a program with its output on a pipe. runToEnd builds on spawnWithOutput, gathering the
 * output and then the exit status. Direct callers of spawnWithOutput must close the descriptor and
 * reap the pid themselves.
 */
#include "ChildProcess.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

extern char** environ;

namespace server_test_support {

SpawnedChild spawnWithOutput(std::vector<std::string> words, bool withStandardError) {
    std::vector<char*> argv;
    // argv borrows the strings' buffers, so words must outlive the spawn and start with the
    // program's path; PATH is not searched.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // Close-on-exec, so that no other child inherits the pipe and keeps it open; the dup2
    // below gives this child its own copy without the flag.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (withStandardError) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    SpawnedChild child;
    const int spawned = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, reading would never reach end of file.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::system_error(spawned, std::generic_category(), "cannot start " + words.front());
    }
    child.output = out[0];
    return child;
}

ChildRun runToEnd(std::vector<std::string> words, bool withStandardError) {
    const SpawnedChild child = spawnWithOutput(std::move(words), withStandardError);
    ChildRun run;
    char buffer[4096];
    // Drains the pipe before waiting, since a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(child.output, buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
    close(child.output);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace server_test_support
