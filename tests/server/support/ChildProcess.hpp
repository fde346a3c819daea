#pragma once
// Programs the tests and benchmarks run beside themselves: started without a shell (the
// words go to the program as they are), their standard output read through a pipe.

#include <sys/types.h>

#include <string>
#include <vector>

namespace server_test_support {

// A started child and the read end of the pipe its output goes to (the caller closes it and
// waits for the child).
struct SpawnedChild {
    pid_t pid = -1;
    int output = -1;
};

// Starts words[0] with `words` as its arguments; standard error goes to the pipe as well when
// `withStandardError`, else where the caller's goes. Throws std::system_error when it cannot.
SpawnedChild spawnWithOutput(std::vector<std::string> words, bool withStandardError);

struct ChildRun {
    int status = -1;     // the exit status; -1 when a signal ended the child
    std::string output;  // all it printed to the pipe
};

// Runs the program to its end and collects what it printed.
ChildRun runToEnd(std::vector<std::string> words, bool withStandardError);

}  // namespace server_test_support
